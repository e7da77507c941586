#include "gui/widgets/Codec.h"

#include "core/CoreError.h"
#include "core/Sjis.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

#include <QList>

#include <atomic>
#include <vector>

namespace homeplan {

namespace {

// Code points that input methods produce where code page 932 has a
// different one for the same character.
char32_t MapJisVariant(char32_t c) {
    switch (c) {
    case 0x301C:
        return 0xFF5E; // WAVE DASH -> FULLWIDTH TILDE (8160)
    case 0x2016:
        return 0x2225; // DOUBLE VERTICAL LINE -> PARALLEL TO (8161)
    case 0x2212:
        return 0xFF0D; // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (817C)
    case 0x00A2:
        return 0xFFE0; // CENT SIGN (8191)
    case 0x00A3:
        return 0xFFE1; // POUND SIGN (8192)
    case 0x00AC:
        return 0xFFE2; // NOT SIGN (81CA)
    case 0x2014:
        return 0x2015; // EM DASH -> HORIZONTAL BAR (815C)
    case 0x00A5:
        return 0x005C; // YEN SIGN -> the single byte 5C
    default:
        return c;
    }
}

#ifndef _WIN32
// One converter per direction, opened once; the GUI thread is the only user,
// and tests that use threads convert on one thread at a time.
struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

thread_local Iconv g_decoder("UTF-32LE", "CP932");
thread_local Iconv g_encoder("CP932", "UTF-32LE");

// Decodes one character of up to two bytes; returns false when it is none.
bool DecodeOne(const unsigned char* in, std::size_t len, char32_t& out) {
    char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    std::size_t srcLeft = len;
    char buf[8];
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(g_decoder.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(g_decoder.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
        srcLeft != 0 || dst - buf != 4)
        return false;
    out = static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8) |
          (static_cast<unsigned char>(buf[2]) << 16) |
          (static_cast<char32_t>(static_cast<unsigned char>(buf[3])) << 24);
    return true;
}

bool EncodeOne(char32_t c, std::string& out) {
    char in[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF),
                  char((c >> 24) & 0xFF)};
    char* src = in;
    std::size_t srcLeft = 4;
    char buf[8];
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(g_encoder.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(g_encoder.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
        dst == buf)
        return false;
    out.append(buf, dst);
    return true;
}
#else
bool DecodeOne(const unsigned char* in, std::size_t len, char32_t& out) {
    wchar_t w[2];
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in),
                                static_cast<int>(len), w, 2);
    if (n != 1) return false;
    out = static_cast<char32_t>(w[0]);
    return true;
}

bool EncodeOne(char32_t c, std::string& out) {
    if (c > 0xFFFF) return false;
    wchar_t w = static_cast<wchar_t>(c);
    char buf[4];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, buf, 4, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.append(buf, n);
    return true;
}
#endif

} // namespace

namespace {
// Decoded characters of bytes 80-FF, filled on first use (the system
// converter costs far more per character than the look-up), at the index of
// their bytes (a single byte below any pair): 0 not yet decoded, kNoChar when
// the bytes are no character. Relaxed atomics: two threads that decode one
// character at once store the same value.
constexpr char32_t kNoChar = 0xFFFFFFFF;
std::atomic<char32_t> g_decoded[0x10000];

char32_t DecodeCached(const unsigned char* p, std::size_t len) {
    std::atomic<char32_t>& slot = g_decoded[len == 2 ? (p[0] << 8) | p[1] : p[0]];
    char32_t u = slot.load(std::memory_order_relaxed);
    if (u == 0) {
        if (!DecodeOne(p, len, u) || u == 0) u = kNoChar;
        slot.store(u, std::memory_order_relaxed);
    }
    return u == kNoChar ? 0xFFFD : u;
}
} // namespace

QString FromSjis(std::string_view bytes) {
    // Never more UTF-16 units than bytes: a character of one byte is one
    // unit, one of two bytes at most two.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) { // ASCII as Windows shows it: 0x5C is the backslash
            *d++ = c;
            ++i;
            continue;
        }
        const std::size_t len = CharLength(bytes, i);
        const char32_t u = DecodeCached(p + i, len);
        if (u < 0x10000) {
            *d++ = static_cast<char16_t>(u);
        } else {
            *d++ = static_cast<char16_t>(0xD7C0 + (u >> 10));
            *d++ = static_cast<char16_t>(0xDC00 | (u & 0x3FF));
        }
        i += len;
    }
    out.truncate(static_cast<qsizetype>(d - reinterpret_cast<char16_t*>(out.data())));
    return out;
}

SjisResult EncodeSjis(const QString& text) {
    SjisResult r;
    r.bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    const QList<uint> ucs = text.toUcs4();
    for (uint cp : ucs) {
        char32_t c = MapJisVariant(static_cast<char32_t>(cp));
        if (c < 0x80) {
            r.bytes.push_back(static_cast<char>(c));
            continue;
        }
        if (!EncodeOne(c, r.bytes)) {
            char32_t orig = static_cast<char32_t>(cp);
            QString ch = QString::fromUcs4(&orig, 1);
            if (!r.unencodable.contains(ch)) r.unencodable += ch;
        }
    }
    return r;
}

std::string ToSjis(const QString& text) {
    SjisResult r = EncodeSjis(text);
    if (!r.ok())
        throw CoreError(QString::fromUtf8("Shift-JIS で保存できない文字があります: 「%1」")
                            .arg(r.unencodable)
                            .toStdString());
    return std::move(r.bytes);
}

} // namespace homeplan
