#include "gui/widgets/Codec.h"

#include "core/platform/CoreError.h"
#include "core/text/Sjis.h"
#include "gui/widgets/Cp932.h"

#include <QList>

#include <atomic>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace homeplan {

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
        cp932::DecodeChar(p, len, u);
        if (u == 0) u = kNoChar;
        slot.store(u, std::memory_order_relaxed);
    }
    return u == kNoChar ? 0xFFFD : u;
}
} // namespace

QStringList FromSjis(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts)
        out << FromSjis(t);
    return out;
}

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
        if (!cp932::EncodeChar(static_cast<char32_t>(cp), r.bytes)) {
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

std::string PathBytes(const QString& path) {
    return path.toUtf8().toStdString();
}

QString PathFromBytes(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void PrintText(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    cp932::PrintUtf8(stream,
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void UseParentConsole() {
#ifdef _WIN32
    const auto missing = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool out = missing(STD_OUTPUT_HANDLE);
    const bool err = missing(STD_ERROR_HANDLE);
    if (!out && !err) return; // both go to a file, a pipe or a console already
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return; // started without a console
    if (out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
#endif
}

} // namespace homeplan
