#include "app/core/prompts/remaining_time.h"

#include "base/i18n.h"
#include "base/text.h"

#include <cmath>

namespace {

constexpr gint64 per_second = G_USEC_PER_SEC;

} // namespace

std::string korvel_remaining_time_text(gint64 elapsed, double percent)
{
    const double elapsed_ms = double(elapsed) * 1000.0;
    const double remaining = std::trunc(((elapsed_ms * 100.0 / percent) - elapsed_ms) / 1000.0);
    // At 0 % the division gives no finite number, and past 100 % a negative one.
    if (!std::isfinite(remaining) || remaining <= 0.0)
        return " ";
    const auto seconds = gulong(std::min(remaining, double(G_MAXULONG)));
    if (seconds > 3600) {
        const gulong hours = seconds / 3600;
        return strprintf(P_("(%lu hour remaining)", "(%lu hours remaining)", hours), hours);
    }
    if (seconds > 60) {
        const gulong minutes = seconds / 60;
        return strprintf(P_("(%lu minute remaining)", "(%lu minutes remaining)", minutes), minutes);
    }
    return strprintf(P_("(%lu second remaining)", "(%lu seconds remaining)", seconds), seconds);
}

std::optional<std::string> KorvelRemainingTime::update(gint64 now, double percent)
{
    const gint64 second = now / per_second;
    if (updated_ == second)
        return std::nullopt;
    updated_ = second;
    return korvel_remaining_time_text(second - start_ / per_second, percent);
}
