#include "app/core/model/name_order.h"

#include <glib.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

// One character of a name: ASCII bytes as they are, the rest decoded. A byte that is not UTF-8 stands for
// itself above the range of characters, so that any text still has an order.
struct Character {
    gunichar code;
    const char* next;
};

Character read_character(const char* text)
{
    const auto byte = static_cast<unsigned char>(*text);
    if (byte < 0x80)
        return {byte, text + 1};
    const gunichar code = g_utf8_get_char_validated(text, -1);
    if (code == gunichar(-1) || code == gunichar(-2))
        return {0x110000u + byte, text + 1};
    return {code, g_utf8_next_char(text)};
}

gunichar fold(gunichar code, bool case_sensitive)
{
    if (case_sensitive)
        return code;
    return code < 0x80 ? gunichar(g_ascii_tolower(char(code))) : g_unichar_tolower(code);
}

bool is_digit(gunichar code)
{
    return code >= '0' && code <= '9';
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Compares the runs of digits at the start of both texts by their values, of any length; of equal values the
// one written with more leading zeros comes after. 0 only for equal runs.
int compare_numbers(const char* a, const char* b)
{
    const auto run = [](const char* text) {
        size_t length = 0;
        while (is_digit(static_cast<unsigned char>(text[length])))
            ++length;
        size_t zeros = 0;
        while (zeros < length && text[zeros] == '0')
            ++zeros;
        return std::pair{std::string_view(text + zeros, length - zeros), length};
    };
    const auto [digits_a, length_a] = run(a);
    const auto [digits_b, length_b] = run(b);
    if (digits_a.size() != digits_b.size())
        return digits_a.size() < digits_b.size() ? -1 : 1;
    if (const int order = digits_a.compare(digits_b); order != 0)
        return sign(order);
    return length_a == length_b ? 0 : length_a < length_b ? -1 : 1;
}

int compare_codes(gunichar a, gunichar b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int collate(const char* a, const char* b)
{
    if (!g_utf8_validate(a, -1, nullptr) || !g_utf8_validate(b, -1, nullptr))
        return 0;
    return sign(g_utf8_collate(a, b));
}

std::string utf8_of(gunichar code)
{
    char buffer[8];
    return std::string(buffer, g_unichar_to_utf8(code, buffer));
}

} // namespace

int korvel_file_compare_names(const char* a, const char* b, bool case_sensitive)
{
    g_return_val_if_fail(a != NULL && b != NULL, 0);
    const char* start_a = a;
    Character ca = read_character(a);
    Character cb = read_character(b);
    gunichar previous = 0;
    while (fold(ca.code, case_sensitive) == fold(cb.code, case_sensitive)) {
        if (ca.code == 0)
            return 0;
        previous = ca.code;
        a = ca.next;
        b = cb.next;
        ca = read_character(a);
        cb = read_character(b);
    }

    if (is_digit(ca.code) || is_digit(cb.code)) {
        if (a != start_a && is_digit(previous)) {
            // Both names hold the same digits before the difference: the whole numbers decide.
            while (a != start_a && is_digit(static_cast<unsigned char>(a[-1]))) {
                --a;
                --b;
            }
            if (const int order = compare_numbers(a, b); order != 0)
                return order;
        } else if (is_digit(ca.code) && is_digit(cb.code)) {
            if (const int order = compare_numbers(a, b); order != 0)
                return order;
        }
    }

    const gunichar la = fold(ca.code, case_sensitive);
    const gunichar lb = fold(cb.code, case_sensitive);
    const char* charset = nullptr;
    if ((la < 0x80 && lb < 0x80) || !g_get_charset(&charset))
        return compare_codes(la, lb);
    const int order = case_sensitive ? collate(a, b) : collate(utf8_of(la).c_str(), utf8_of(lb).c_str());
    // The locale may deem different characters equal; the names still differ.
    return order != 0 ? order : compare_codes(la, lb);
}
