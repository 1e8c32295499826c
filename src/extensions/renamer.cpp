#include "extensions/renamer.h"

#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/signal.h"
#include "extensions/object_list.h"

DEFINE_ABSTRACT_TYPE(KorvelxRenamer, korvelx_renamer, GTK_TYPE_VBOX)
DEFINE_INTERFACE(KorvelxRenamerProvider, korvelx_renamer_provider, G_TYPE_OBJECT)

static void korvelx_renamer_provider_default_init(KorvelxRenamerProviderInterface*) {}

// Only what a concrete renamer declares is its setting; the base's and the box's properties are not.
static std::vector<GParamSpec*> settings_properties(KorvelxRenamer* renamer)
{
    guint count = 0;
    const Owned<GParamSpec*, g_free> all(g_object_class_list_properties(G_OBJECT_GET_CLASS(renamer), &count));
    std::vector<GParamSpec*> settings;
    for (GParamSpec* pspec : std::span(all.get(), count)) {
        if (pspec->owner_type != KORVELX_TYPE_RENAMER && g_type_is_a(pspec->owner_type, KORVELX_TYPE_RENAMER))
            settings.push_back(pspec);
    }
    return settings;
}

static void default_save(KorvelxRenamer* renamer, RenamerSettings& settings)
{
    for (GParamSpec* pspec : settings_properties(renamer)) {
        if (!g_value_type_transformable(pspec->value_type, G_TYPE_STRING))
            continue;
        Value value(pspec->value_type);
        g_object_get_property(G_OBJECT(renamer), pspec->name, value.get());
        Value text(G_TYPE_STRING);
        if (g_value_transform(value.get(), text.get()))
            settings[korvelx_param_spec_get_option_name(pspec)] = get_value<std::string>(text.get());
    }
}

static void default_load(KorvelxRenamer* renamer, const RenamerSettings& settings)
{
    for (GParamSpec* pspec : settings_properties(renamer)) {
        const auto stored = settings.find(korvelx_param_spec_get_option_name(pspec));
        if (stored == settings.end() || !g_value_type_transformable(G_TYPE_STRING, pspec->value_type))
            continue;
        Value text(G_TYPE_STRING);
        set_value(text.get(), stored->second);
        Value value(pspec->value_type);
        if (g_value_transform(text.get(), value.get()))
            g_object_set_property(G_OBJECT(renamer), pspec->name, value.get());
    }
}

static void constructed(GObject* object)
{
    auto* renamer = KORVELX_RENAMER(object);
    if (!renamer->state.name)
        korvelx_renamer_set_name(renamer, G_OBJECT_TYPE_NAME(object));
    if (G_OBJECT_CLASS(parent_class<KorvelxRenamer>)->constructed)
        G_OBJECT_CLASS(parent_class<KorvelxRenamer>)->constructed(object);
}

static std::optional<std::string> help_url_of(KorvelxRenamer* renamer)
{
    return renamer->state.help_url;
}

static std::optional<std::string> name_of(KorvelxRenamer* renamer)
{
    return renamer->state.name;
}

static void set_help_url(KorvelxRenamer* renamer, std::optional<std::string> help_url)
{
    korvelx_renamer_set_help_url(renamer, c_str_or_null(help_url));
}

static void set_name(KorvelxRenamer* renamer, std::optional<std::string> name)
{
    korvelx_renamer_set_name(renamer, c_str_or_null(name));
}

static void korvelx_renamer_class_init(KorvelxRenamerClass* klass)
{
    G_OBJECT_CLASS(klass)->constructed = constructed;
    klass->process = [](KorvelxRenamer*, KorvelxFileInfo*, const char* text, guint) {
        return std::string(text);
    };
    klass->load = default_load;
    klass->save = default_save;
    klass->get_actions = [](KorvelxRenamer*, GtkWindow*, FileInfoSpan) { return ActionList(); };

    install_properties<KorvelxRenamer>(
        klass,
        {
            property<help_url_of, set_help_url>(g_param_spec_string(
                "help-url", _("Help URL"), _("The URL to the documentation of the renamer"), nullptr,
                G_PARAM_READWRITE)),
            property<name_of, set_name>(g_param_spec_string(
                "name", _("Name"), _("The user visible name of the renamer"), nullptr, param_construct)),
        });
    add_signal(klass, "changed", {},
               {.flags = G_SIGNAL_RUN_FIRST, .class_offset = G_STRUCT_OFFSET(KorvelxRenamerClass, changed)});
}

static void korvelx_renamer_init(KorvelxRenamer* renamer)
{
    gtk_container_set_border_width(GTK_CONTAINER(renamer), 12);
    gtk_box_set_spacing(GTK_BOX(renamer), 6);
    gtk_box_set_homogeneous(GTK_BOX(renamer), FALSE);
}

const char* korvelx_renamer_get_help_url(KorvelxRenamer* renamer)
{
    g_return_val_if_fail(KORVELX_IS_RENAMER(renamer), nullptr);
    return c_str_or_null(renamer->state.help_url);
}

void korvelx_renamer_set_help_url(KorvelxRenamer* renamer, const char* help_url)
{
    g_return_if_fail(KORVELX_IS_RENAMER(renamer));
    renamer->state.help_url = optional_string(help_url);
    g_object_notify(G_OBJECT(renamer), "help-url");
}

const char* korvelx_renamer_get_name(KorvelxRenamer* renamer)
{
    g_return_val_if_fail(KORVELX_IS_RENAMER(renamer), nullptr);
    return c_str_or_null(renamer->state.name);
}

void korvelx_renamer_set_name(KorvelxRenamer* renamer, const char* name)
{
    g_return_if_fail(KORVELX_IS_RENAMER(renamer));
    renamer->state.name = optional_string(name);
    g_object_notify(G_OBJECT(renamer), "name");
}

std::optional<std::string> korvelx_renamer_process(KorvelxRenamer* renamer, KorvelxFileInfo* file,
                                                   const char* text, guint index)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file), std::nullopt);
    g_return_val_if_fail(KORVELX_IS_RENAMER(renamer), std::nullopt);
    g_return_val_if_fail(g_utf8_validate(text, -1, NULL), std::nullopt);
    return class_of<KorvelxRenamerClass>(renamer)->process(renamer, file, text, index);
}

void korvelx_renamer_load(KorvelxRenamer* renamer, const RenamerSettings& settings)
{
    g_return_if_fail(KORVELX_IS_RENAMER(renamer));
    class_of<KorvelxRenamerClass>(renamer)->load(renamer, settings);
}

void korvelx_renamer_save(KorvelxRenamer* renamer, RenamerSettings& settings)
{
    g_return_if_fail(KORVELX_IS_RENAMER(renamer));
    class_of<KorvelxRenamerClass>(renamer)->save(renamer, settings);
}

ActionList korvelx_renamer_get_actions(KorvelxRenamer* renamer, GtkWindow* window, FileInfoSpan files)
{
    g_return_val_if_fail(KORVELX_IS_RENAMER(renamer), ActionList());
    g_return_val_if_fail(window == NULL || GTK_IS_WINDOW(window), ActionList());
    ActionList actions = class_of<KorvelxRenamerClass>(renamer)->get_actions(renamer, window, files);
    korvelx_object_list_take_reference(actions, renamer);
    return actions;
}

void korvelx_renamer_changed(KorvelxRenamer* renamer)
{
    g_return_if_fail(KORVELX_IS_RENAMER(renamer));
    g_signal_emit_by_name(renamer, "changed");
}

std::string korvelx_param_spec_get_option_name(const GParamSpec* pspec)
{
    g_return_val_if_fail(G_IS_PARAM_SPEC(pspec), std::string());
    std::string option;
    bool upper = true;
    for (const char* c = g_param_spec_get_name(const_cast<GParamSpec*>(pspec)); *c; ++c) {
        if (*c == '-') {
            upper = true;
            continue;
        }
        option += upper ? g_ascii_toupper(*c) : *c;
        upper = false;
    }
    return option;
}

RenamerList korvelx_renamer_provider_get_renamers(KorvelxRenamerProvider* provider)
{
    g_return_val_if_fail(KORVELX_IS_RENAMER_PROVIDER(provider), RenamerList());
    auto* iface = interface_of<KorvelxRenamerProviderInterface>(provider, KORVELX_TYPE_RENAMER_PROVIDER);
    RenamerList renamers;
    for (KorvelxRenamer* renamer : iface->get_renamers(provider))
        renamers.push_back(sink(renamer));
    korvelx_object_list_take_reference(renamers, provider);
    return renamers;
}
