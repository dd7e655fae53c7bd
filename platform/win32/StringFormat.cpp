/*
 * Formats text in the manner of the Windows wsprintf functions, without using the C library's
 * printf. wvsprintfA copies plain characters, parses each directive into a FieldFormat and fetches
 * its argument; Digits turns numbers into text and PutField lays out sign, padding and body.
 * Everything goes through Output, which enforces the length limit, so the parsing code never
 * checks for space.
 */
#include "platform/win32/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores at most kFormatStringLimit - 1 characters and silently drops the rest, which leaves room
// for the NUL that Finish writes. The caller's buffer must hold kFormatStringLimit bytes if the
// result can be that long.
class Output {
public:
    explicit Output(LPSTR out) : m_out(out) {}
    void Put(char c)
    {
        if (m_count < kFormatStringLimit - 1)
            m_out[m_count++] = c;
    }
    void Put(const char* text, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            Put(text[i]);
    }
    void Pad(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
    int Finish()
    {
        m_out[m_count] = '\0';
        return m_count;
    }

private:
    LPSTR m_out;
    int m_count = 0;
};

// A precision of -1 means none was given, which differs from a written precision of 0.
struct FieldFormat {
    bool left = false;
    bool zero = false;
    bool prefix = false;
    int width = 0;
    int precision = -1;
};

// Digits of value in the base, most significant first, into digits (room for 32).
int Digits(unsigned long value, unsigned base, bool upper, char* digits)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[32];
    int count = 0;
    // The loop runs at least once, so 0 gives "0". Even a 64-bit value needs no more than 20
    // decimal digits.
    do {
        reversed[count++] = set[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

void PutField(Output& out, const FieldFormat& field, const char* sign, const char* body, int length, bool numeric)
{
    const int signLength = static_cast<int>(std::strlen(sign));
    const int zeros = numeric && field.precision > length ? field.precision - length : 0;
    // Negative when the content is wider than the field; Pad then does nothing, so a width never
    // cuts text.
    const int padding = field.width - signLength - zeros - length;
    // Zeros fill the width only for right-aligned numbers without a precision, and they go after
    // the sign: -42 in "%05d" has padding 2 and prints "-0042". With "%5.3d", 7 gets two zeros
    // from the precision and two spaces before them, "  007".
    const bool zeroPad = numeric && field.zero && !field.left && field.precision < 0;
    if (!field.left && !zeroPad)
        out.Pad(' ', padding);
    out.Put(sign, static_cast<size_t>(signLength));
    if (zeroPad)
        out.Pad('0', padding);
    out.Pad('0', zeros);
    out.Put(body, static_cast<size_t>(length));
    if (field.left)
        out.Pad(' ', padding);
}

// Reads a decimal number, saturating far above any useful field width.
int ReadNumber(const char*& p)
{
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < kFormatStringLimit)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

} // namespace

int wvsprintfA(LPSTR out, LPCSTR format, va_list args)
{
    Output output(out);
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            output.Put(*p++);
            continue;
        }
        const char* directive = p++;
        FieldFormat field;
        // Leading zeros are taken as flags here, so in "%05d" the width that follows is 5.
        for (;; ++p) {
            if (*p == '-')
                field.left = true;
            else if (*p == '0')
                field.zero = true;
            else if (*p == '#')
                field.prefix = true;
            else
                break;
        }
        field.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            field.precision = ReadNumber(p);
        }
        bool isLong = false;
        // The size decides which type va_arg fetches, and a wrong one would upset the arguments
        // after it. An 'h' is only skipped, because short arguments arrive promoted to int.
        if (*p == 'l') {
            isLong = true;
            ++p;
        } else if (*p == 'h') {
            ++p;
        }
        char digits[32];
        switch (*p) {
        case 'd':
        case 'i': {
            const long value = isLong ? va_arg(args, long) : va_arg(args, int);
            // Negating in unsigned arithmetic also works for the smallest long, whose positive
            // value does not fit in a long.
            const unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
            const int length = Digits(magnitude, 10, false, digits);
            PutField(output, field, value < 0 ? "-" : "", digits, length, true);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const unsigned long value = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
            const bool hex = *p != 'u';
            const int length = Digits(value, hex ? 16 : 10, *p == 'X', digits);
            // The prefix travels as the sign, so zero padding falls between it and the digits: 255
            // in "%#06x" prints "0x00ff".
            const char* prefix = hex && field.prefix && value != 0 ? (*p == 'X' ? "0X" : "0x") : "";
            PutField(output, field, prefix, digits, length, true);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            PutField(output, field, "", &c, 1, false);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr)
                text = "(null)";
            size_t length = std::strlen(text);
            // The precision is the longest part of the string to print: "%.2s" of "abc" gives
            // "ab".
            if (field.precision >= 0 && length > static_cast<size_t>(field.precision))
                length = static_cast<size_t>(field.precision);
            PutField(output, field, "", text, static_cast<int>(std::min<size_t>(length, kFormatStringLimit)), false);
            break;
        }
        case '%':
            output.Put('%');
            break;
        // The format ended inside a directive. Its text is printed as written, and returning here
        // keeps the ++p below from stepping past the NUL.
        case '\0':
            output.Put(directive, static_cast<size_t>(p - directive));
            return output.Finish();
        default:
            // An unknown directive prints as written.
            output.Put(directive, static_cast<size_t>(p + 1 - directive));
            break;
        }
        ++p;
    }
    return output.Finish();
}

int wsprintfA(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = wvsprintfA(out, format, args);
    va_end(args);
    return count;
}
