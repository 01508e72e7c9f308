/*
 * Builds the present time as a KPDateTime from KPClock and converts such readings to millisecond
 * counts, week numbers and day differences. Local values start from the UTC reading, which
 * UtcToLocal shifts by the zone offset; both then go through ConvertDataTimeToLong, which ignores
 * the kind. The typed results keep the two counts apart.
 */
#include "foundation/time/kpf_time_utils.h"

#include <ctime>

#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

// Rounds down for negative values too, where plain division goes towards zero: FloorDiv(-1,
// 10,000) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

KPDateTime FromSystemTime(std::chrono::system_clock::time_point tp, DateTimeKind kind) {
    auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                     tp.time_since_epoch())
                     .count();
    return KPDateTime(KPDateTime::UnixEpochTicks + ticks, kind);
}

}  // namespace

int64_t KPFTimeUtils::UtcOffsetSecondsAt(const KPDateTime& utc) {
    int64_t seconds = FloorDiv(utc.Ticks() - KPDateTime::UnixEpochTicks, KPDateTime::TicksPerSecond);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

KPDateTime KPFTimeUtils::UtcToLocal(const KPDateTime& utc) {
    // The kind of the argument is not checked, so a reading that is already local would be shifted
    // twice.
    return KPDateTime(utc.Ticks() + UtcOffsetSecondsAt(utc) * KPDateTime::TicksPerSecond,
                      DateTimeKind::Local);
}

KPDateTime KPFTimeUtils::GetUtcNowDateTime() { return FromSystemTime(KPClock::WallNow(), DateTimeKind::Utc); }

KPDateTime KPFTimeUtils::GetCurrentDateTime() { return UtcToLocal(GetUtcNowDateTime()); }

int64_t KPFTimeUtils::ConvertDataTimeToLong(const KPDateTime& dt) {
    int64_t ticks = dt.Ticks() - KPDateTime::UnixEpochTicks;
    int64_t ms = FloorDiv(ticks, KPDateTime::TicksPerMillisecond);
    // The floor above keeps rest within 0 to 9,999, also before 1970.
    int64_t rest = ticks - ms * KPDateTime::TicksPerMillisecond;
    constexpr int64_t half = KPDateTime::TicksPerMillisecond / 2;
    // 25,000 ticks are 2.5 ms and stay at 2, which is even; 35,000 ticks are 3.5 ms and go up to
    // 4.
    if (rest > half || (rest == half && (ms % 2 != 0))) ++ms;
    return ms;
}

LocalMs KPFTimeUtils::GetCurrentTimestamp() { return LocalMs(ConvertDataTimeToLong(GetCurrentDateTime())); }

EpochMs KPFTimeUtils::GetUtcNowTimeStamp() { return EpochMs(ConvertDataTimeToLong(GetUtcNowDateTime())); }

EpochMs KPFTimeUtils::GetCurrentTimestampByNative() {
    auto since = KPClock::WallNow().time_since_epoch();
    // Truncates where GetUtcNowTimeStamp rounds, so at 2.7 ms past a second this gives 2 and the
    // other 3.
    return EpochMs(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

KPDateTime KPFTimeUtils::ConvertLongToDateTime(int64_t ms) {
    return KPDateTime(KPDateTime::UnixEpochTicks + ms * KPDateTime::TicksPerMillisecond, DateTimeKind::Utc);
}

KPDateTime KPFTimeUtils::ConvertUtcLongToDateTime(EpochMs ms) {
    return UtcToLocal(ConvertLongToDateTime(ms.value));
}

int KPFTimeUtils::GetWeekOfYear(const KPDateTime& date) {
    KPDateTime jan1 = KPDateTime::FromParts(date.Year(), 1, 1);
    int offset = static_cast<int>(jan1.DayOfWeek());  // Sunday = 0
    // The offset fills week 1 up from its Sunday. In 2024, 1 January is a Monday, so offset is 1:
    // 6 January gives 6 / 7 + 1 = 1 and Sunday the 7th gives 7 / 7 + 1 = 2.
    return (date.DayOfYear() - 1 + offset) / 7 + 1;
}

// Counts date changes, not full days: from 23:59 to 00:01 the next day is 1.
int KPFTimeUtils::DayInterval(const KPDateTime& o1, const KPDateTime& o2) {
    // Integer division drops the fraction (towards zero), as the stored counters were made.
    return static_cast<int>(ConvertDataTimeToLong(o2) / OneDay - ConvertDataTimeToLong(o1) / OneDay);
}

}  // namespace sol
