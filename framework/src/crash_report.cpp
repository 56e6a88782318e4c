// The report format of "crash.log", built without the C library's formatting so that the fault
// handler can build it.
//
// Addresses and registers are machine words: on a 64-bit processor the E-named lines carry the full
// 64-bit registers (RAX on the EAX line, RIP on the EIP line), since a truncated address helps
// nobody; they are printed with at least eight hexadecimal digits and all of a wider value.
#include <cstdint>

#include "crash_handler.h"

namespace somnara::framework {

namespace {

// Text appended to a fixed buffer; whatever does not fit is dropped.
class ReportText {
  public:
    ReportText(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
    size_t length() const { return used_; }

    ReportText& operator<<(const char* text) {
        while (*text)
            Put(*text++);
        return *this;
    }
    // "0x" and upper-case hexadecimal digits, at least minimumDigits of them.
    ReportText& Hex(unsigned long value, int minimumDigits) {
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        *this << "0x";
        for (int pad = count; pad < minimumDigits; ++pad)
            Put('0');
        while (count > 0)
            Put(digits[--count]);
        return *this;
    }
    // A decimal number right-aligned in `width` characters, padded with `pad`.
    ReportText& Decimal(long value, int width, char pad) {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long magnitude =
            negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) digits[count++] = '-';
        for (int filled = count; filled < width; ++filled)
            Put(pad);
        while (count > 0)
            Put(digits[--count]);
        return *this;
    }

  private:
    void Put(char c) {
        if (used_ < size_) buffer_[used_++] = c;
    }
    char* buffer_;
    size_t size_;
    size_t used_ = 0;
};

void Register(ReportText& text, const char* name, unsigned long value) {
    text << "  " << name << " = ";
    text.Hex(value, 8) << "\n";
}

} // namespace

size_t FormatCrashReport(char* buffer, size_t size, const char* title, const char* timeText,
                         const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context) {
    ReportText text(buffer, size);
    text << "Module " << title << " crashed at " << timeText;
    text << "ACCESS VIOLATION (xcpt # ";
    text.Hex(report.ExceptionNum, 1) << ")\n";
    text << "xcpt info[0] flags = ";
    text.Hex(static_cast<unsigned>(report.ExceptionInfo[0]), 2) << "\n";
    text << "xcpt info[1] faultaddr = ";
    text.Hex(static_cast<unsigned long>(report.ExceptionInfo[1]), 8) << "\n";
    Register(text, "ContextFlags", context.ContextFlags);
    if (context.ContextFlags & CONTEXT_SEGMENTS) {
        Register(text, "GS", context.ctx_SegGs);
        Register(text, "FS", context.ctx_SegFs);
        Register(text, "ES", context.ctx_SegEs);
        Register(text, "DS", context.ctx_SegDs);
    }
    if (context.ContextFlags & CONTEXT_INTEGER) {
        Register(text, "EAX", context.ctx_RegEax);
        Register(text, "EBX", context.ctx_RegEbx);
        Register(text, "ECX", context.ctx_RegEcx);
        Register(text, "EDX", context.ctx_RegEdx);
        Register(text, "EDI", context.ctx_RegEdi);
        Register(text, "ESI", context.ctx_RegEsi);
    }
    if (context.ContextFlags & CONTEXT_CONTROL) {
        Register(text, "SS", context.ctx_SegSs);
        Register(text, "ESP", context.ctx_RegEsp);
        Register(text, "EBP", context.ctx_RegEbp);
        Register(text, "EFLAGS", context.ctx_EFlags);
        Register(text, "CS", context.ctx_SegCs);
        Register(text, "EIP", context.ctx_RegEip);
    }
    return text.length();
}

void WriteCrashReport(FILE* file, const char* title, const char* timeText,
                      const EXCEPTIONREPORTRECORD& report, const CONTEXTRECORD& context) {
    char buffer[kCrashReportBytes];
    std::fwrite(buffer, 1,
                FormatCrashReport(buffer, sizeof buffer, title, timeText, report, context), file);
}

void FormatCtimeText(time_t seconds, long utcOffset, char* text) {
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const long long local = static_cast<long long>(seconds) + utcOffset;
    long long days = local / 86400;
    long long secondOfDay = local % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    const int weekday = static_cast<int>(((days % 7) + 11) % 7); // the epoch was a Thursday
    // The civil date of a day count, in the proleptic Gregorian calendar (eras of 400 years).
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month =
        static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const long year = static_cast<long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));

    ReportText out(text, kCtimeTextBytes - 1);
    const char weekdayName[4] = {kDays[weekday * 3], kDays[weekday * 3 + 1], kDays[weekday * 3 + 2],
                                 '\0'};
    const char monthName[4] = {kMonths[(month - 1) * 3], kMonths[(month - 1) * 3 + 1],
                               kMonths[(month - 1) * 3 + 2], '\0'};
    out << weekdayName << " " << monthName;
    out.Decimal(day, 3, ' ') << " ";
    out.Decimal(static_cast<long>(secondOfDay / 3600), 2, '0') << ":";
    out.Decimal(static_cast<long>(secondOfDay / 60 % 60), 2, '0') << ":";
    out.Decimal(static_cast<long>(secondOfDay % 60), 2, '0') << " ";
    out.Decimal(year, 1, ' ') << "\n";
    text[out.length()] = '\0';
}

} // namespace somnara::framework
