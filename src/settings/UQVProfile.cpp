#include "settings/UQVProfile.h"
#include "settings/AppPaths.h"
#include "settings/Helpers.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <memory>

namespace tomelia {

namespace {

// Windows-1256 (Arabic) for bytes 0x80-0xFF. Profile files written by the old program on
// Arabic workstations use this code page; every one of the 128 bytes is defined in it.
constexpr char16_t kCp1256High[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

// UTF-8 when the bytes are valid UTF-8 (a leading BOM is dropped), Windows-1256 otherwise.
QString decodeProfile(const QByteArray& bytes)
{
    // Stateless: a multi-byte sequence cut off at the end of the file counts as an error
    // instead of being held back waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b < 0x80 ? QChar(b) : QChar(kCp1256High[b - 0x80]);
    }
    return text;
}

// A line ends at CR LF, a lone CR or a lone LF; a last line without an end still counts.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

TQVProfile* g_installed = nullptr;

} // namespace

TQVProfile::TQVProfile() : TQVProfile(profilePath()) {}

TQVProfile::TQVProfile(const QString& path) : m_path(path)
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_lines = splitLines(decodeProfile(file.readAll()));
}

TQVProfile::~TQVProfile()
{
    if (m_saveOnDestroy)
        Save();
}

qsizetype TQVProfile::findLine(const QString& key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TQVProfile::GetValue(const QString& key) const
{
    const qsizetype i = findLine(key);
    if (i < 0)
        return QString();
    const QString& line = m_lines.at(i);
    return ReplaceAll(trimBlanks(line.mid(line.indexOf(u'=') + 1)), QStringLiteral("$"),
                      QStringLiteral("\r\n"));
}

int TQVProfile::GetInt(const QString& key, int fallback) const
{
    const QString value = GetValue(key);
    // Strictly an optional sign and ASCII digits: "5.0", "0x10" or "1 000" are not integers here.
    qsizetype i = (value.startsWith(u'-') || value.startsWith(u'+')) ? 1 : 0;
    if (i == value.size())
        return fallback;
    for (; i < value.size(); ++i) {
        if (value.at(i) < u'0' || value.at(i) > u'9')
            return fallback;
    }
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    return ok ? n : fallback;
}

void TQVProfile::SetValue(const QString& key, const QString& value)
{
    const QString stored = ReplaceAll(value, QStringLiteral("\r\n"), QStringLiteral("$"));
    const qsizetype i = findLine(key);
    if (stored.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    const QString line = key + u'=' + stored;
    if (i >= 0)
        m_lines[i] = line;
    else
        m_lines << line;
}

bool TQVProfile::Save() const
{
    if (m_lines.isEmpty() && !QFileInfo::exists(m_path))
        return true;
    QByteArray bytes;
    for (const QString& line : m_lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Written to a temporary file and renamed over the old one, so that a crash or a full
    // disk mid-write leaves the previous settings intact; falls back to writing in place
    // when the folder does not allow creating the temporary file.
    QSaveFile file(m_path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TQVProfile& profile()
{
    if (g_installed)
        return *g_installed;
    static std::unique_ptr<TQVProfile> own;
    if (!own)
        own = std::make_unique<TQVProfile>();
    return *own;
}

void setProfile(TQVProfile* store)
{
    g_installed = store;
}

} // namespace tomelia
