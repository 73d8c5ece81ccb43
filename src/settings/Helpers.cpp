/*
 * Implements the text, number and date helpers on a few private pieces: isBlank decides what
 * trimming removes, formatGrouped builds every grouped number from Qt's fixed-decimal text, and
 * kFormats holds the fixed separators, currency and date patterns. Parsing is strict and does not
 * depend on the locale: ParseNumber normalises the separators before converting with the C locale,
 * and ParseDate accepts only day/month/year. GetLibelle and GetNbrMaxEmprunt read the profile at
 * each call; ForceDecimalPoint changes locale state for the whole process, so it affects every
 * later conversion.
 */
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <clocale>
#include <cmath>

namespace tomelia {

namespace {

bool isBlank(QChar c)
{
    // Tab, newline and space are blanks; the no-break space (0xA0) is not.
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

// Digits of a non-negative integer part in groups of three from the right.
QString groupDigits(QStringView digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // For "1234567" (n = 7) a separator goes before index 1 and index 4, giving "1 234 567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// Fixed decimals, "." as decimal point, grouped integer part, "-" in front. An amount that
// rounds to zero loses its sign: "-0.00" would only puzzle the reader.
QString formatGrouped(double value, int decimals, QChar separator)
{
    // NaN and the infinities skip the grouping and are shown as Qt prints them.
    if (!std::isfinite(value))
        return QString::number(value);
    // The magnitude is formatted, and negative decimals count as 0: -1234.5 with 2 decimals gives
    // "1234.50", then "1 234.50", then "-1 234.50".
    const QString plain = QString::number(std::fabs(value), 'f', qMax(decimals, 0));
    const qsizetype dot = plain.indexOf(u'.');
    const QStringView intPart = dot < 0 ? QStringView(plain) : QStringView(plain).left(dot);
    QString out = groupDigits(intPart, separator);
    if (dot >= 0)
        out += QStringView(plain).mid(dot);
    // -0.004 with 2 decimals gives "0.00", all zeros and the point, so no minus is added.
    const bool zero = std::all_of(plain.cbegin(), plain.cend(),
                                  [](QChar c) { return c == u'0' || c == u'.'; });
    if (value < 0 && !zero)
        out.prepend(u'-');
    return out;
}

const ProgramFormats kFormats = {
    u'.',
    QChar(0x00A0),
    u'/',
    u':',
    QStringLiteral("\u20AC"),
    2,
    QStringLiteral("dd/MM/yyyy"),
    QStringLiteral("dddd d MMMM yyyy"),
    QStringLiteral("hh:mm"),
    QStringLiteral("hh:mm:ss"),
};

// Month and day names follow the program's language, not the system's.
QLocale namesLocale()
{
    // French names whatever the default locale is, which ForceDecimalPoint sets to C.
    return QLocale(QLocale::French, QLocale::France);
}

} // namespace

// --- Text -----------------------------------------------------------------------------

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString PadLeft(const QString& text, int width, const QString& fill)
{
    const int w = qMax(width, 0);
    // The text is cut before padding: PadLeft("123456", 5, "0") gives "12345", PadLeft("12", 5,
    // "0") gives "00012".
    QString out = trimBlanks(text).left(w);
    const QString pad = fill.isEmpty() ? QStringLiteral(" ") : fill;
    while (out.size() < w)
        out.prepend(pad);
    return out;
}

QString PadRight(const QString& text, int width, const QString& fill)
{
    const int w = qMax(width, 0);
    QString out = trimBlanks(text).left(w);
    const QString pad = fill.isEmpty() ? QStringLiteral(" ") : fill;
    while (out.size() < w)
        out.append(pad);
    return out;
}

QString SplitFirst(QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        QString whole;
        // The swap hands back the whole text and leaves `text` empty in one step.
        whole.swap(text);
        return whole;
    }
    const QString head = text.left(at);
    // Only the rest is trimmed: "12 - label" gives "12 " and leaves "label".
    text = trimBlanks(text.mid(at + 1));
    return head;
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement)
{
    // QString::replace already resumes after each replacement, but with an empty pattern
    // it would insert the replacement between every character.
    if (pattern.isEmpty())
        return text;
    QString out = text;
    return out.replace(pattern, replacement, Qt::CaseSensitive);
}

QString QuoteSQL(const QString& text)
{
    QString out = text;
    // O'Neil becomes 'O''Neil'.
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

QString RepeatText(const QString& text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

// --- Labels and settings ----------------------------------------------------------------

QString GetLibelle(const QString& fr, const QString& ar, const QString& separator)
{
    // An empty French label gives the Arabic one, even when that is empty too; equal labels are
    // shown once whatever LANGUE says.
    if (fr.isEmpty())
        return ar;
    if (ar.isEmpty() || ar == fr)
        return fr;
    const QString langue = profile().GetValue(QStringLiteral("LANGUE"));
    if (langue == u"FR")
        return fr;
    if (langue == u"AR")
        return ar;
    return fr + separator + ar;
}

int GetNbrMaxEmprunt()
{
    return profile().GetInt(QStringLiteral("EMPRUNT_NBR_MAX_OUVRAGE"), 5);
}

// --- Dates --------------------------------------------------------------------------------

QDate FirstDayOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate& date)
{
    // daysInMonth follows leap years: February 2024 ends on the 29th.
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

// --- Program formats ------------------------------------------------------------------------

const ProgramFormats& programFormats()
{
    return kFormats;
}

void ForceDecimalPoint()
{
    QLocale c = QLocale::c();
    // OmitGroupSeparator keeps separators out of written numbers; RejectGroupSeparator refuses
    // them when parsing.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
    // QCoreApplication sets the C library's locale from the environment on Unix; printf,
    // strtod and the like would then write and expect "," under a French system locale.
    std::setlocale(LC_NUMERIC, "C");
}

void InitLocale()
{
    ForceDecimalPoint();
    // The keyboard layout belongs to the windows layer, and the display formats are the
    // fixed ones of programFormats(): nothing else to set here.
}

QString FormatMontant(double amount)
{
    // An ordinary space here, where FormatNumber and FormatCurrency use the no-break space.
    return formatGrouped(amount, 2, u' ');
}

QString FormatNumber(double value, int decimals)
{
    return formatGrouped(value, decimals, kFormats.thousandSeparator);
}

QString FormatCurrency(double amount)
{
    return formatGrouped(amount, kFormats.currencyDecimals, kFormats.thousandSeparator)
        + u' ' + kFormats.currencySymbol;
}

double ParseNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    QString s;
    for (const QChar c : trimBlanks(text)) {
        // Spaces, no-break spaces and narrow no-break spaces are dropped wherever they stand, not
        // only between groups.
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        s += c;
    }
    // At most one leading sign is skipped; a lone "-" has no digits and is refused below.
    qsizetype i = (s.startsWith(u'-') || s.startsWith(u'+')) ? 1 : 0;
    int digits = 0;
    int points = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' || c == u',') {
            ++points;
            // A comma becomes a point, so "1,5" gives 1.5; "1.234,5" has two points and gives 0.
            s[i] = u'.';
        } else {
            // Any other character, an exponent for one, gives 0 with ok false.
            return 0.0;
        }
    }
    if (digits == 0 || points > 1)
        return 0.0;
    bool converted = false;
    // The C locale keeps the result independent of the default locale.
    const double value = QLocale::c().toDouble(s, &converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

QString FormatDate(const QDate& date)
{
    return date.isValid() ? date.toString(kFormats.shortDateFormat) : QString();
}

QString FormatLongDate(const QDate& date)
{
    return date.isValid() ? namesLocale().toString(date, kFormats.longDateFormat) : QString();
}

QString FormatTime(const QTime& time)
{
    return time.isValid() ? time.toString(kFormats.shortTimeFormat) : QString();
}

QString FormatLongTime(const QTime& time)
{
    return time.isValid() ? time.toString(kFormats.longTimeFormat) : QString();
}

QString FormatDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // The long time is used, so the seconds are included.
    return FormatDate(dateTime.date()) + u' ' + FormatLongTime(dateTime.time());
}

QDate ParseDate(const QString& text, bool* ok)
{
    // Anchored, so nothing may stand around the date once blanks are trimmed; being static, it is
    // compiled once.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch m = pattern.match(trimBlanks(text));
    QDate date;
    if (m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (ok)
        *ok = date.isValid();
    return date;
}

} // namespace tomelia
