/*
 * Checks the text, profile, date and number helpers one function at a time, mostly through
 * data-driven rows whose columns hold the input and the expected result. A profile whose file sits
 * in a temporary directory is installed once for the whole run, so the LANGUE and loan-limit rows
 * all write to that one store, one after another. The locale check changes the default QLocale. It
 * is declared last, and QTest runs slots in declaration order, so no earlier row runs under the
 * locale it sets.
 */
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>

using namespace tomelia;

class TestHelpers : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TQVProfile> m_profile;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Never saved: the labels and limits read it from memory.
        m_profile = std::make_unique<TQVProfile>(m_dir.filePath(QStringLiteral("Profile.txt")));
        // Installs the profile as the store that profile() returns. cleanupTestCase clears it
        // again.
        setProfile(m_profile.get());
    }

    void cleanupTestCase() { setProfile(nullptr); }

    void padding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");

        // The text is trimmed first and cut to its first `width` characters when too long.
        // Otherwise, whole copies of `fill` are added until the width is reached, so a
        // two-character fill can overshoot: "1" padded to 4 with "xy" gives "xyxy1". An empty fill
        // pads with blanks.
        QTest::newRow("code on five digits") << "12" << 5 << "0" << "00012" << "12000";
        QTest::newRow("too long keeps first characters") << "123456" << 5 << "0" << "12345" << "12345";
        QTest::newRow("trimmed first") << "  12 " << 4 << "0" << "0012" << "1200";
        QTest::newRow("empty fill is a blank") << "ab" << 4 << "" << "  ab" << "ab  ";
        QTest::newRow("long fill may overshoot") << "1" << 4 << "xy" << "xyxy1" << "1xyxy";
        QTest::newRow("zero width") << "abc" << 0 << "0" << "" << "";
    }

    void padding()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fill);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(PadLeft(text, width, fill), left);
        QCOMPARE(PadRight(text, width, fill), right);
    }

    void splitFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rest");

        // SplitFirst returns the text before the first '-' untouched and leaves the trimmed rest
        // in the source. With no '-', it returns the whole text and empties the source.
        QTest::newRow("picker line") << "00012- Roman policier" << "00012" << "Roman policier";
        QTest::newRow("no separator empties the source") << " abc " << " abc " << "";
        QTest::newRow("head kept as is, rest trimmed") << " a - b - c " << " a " << "b - c";
        QTest::newRow("separator first") << "-x" << "" << "x";
        QTest::newRow("empty") << "" << "" << "";
    }

    void splitFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, head);
        QFETCH(QString, rest);
        QCOMPARE(SplitFirst(text, u'-'), head);
        // `text` is passed by reference and has been changed to the rest.
        QCOMPARE(text, rest);
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");

        // Each occurrence is replaced once, and the scan resumes after it. In "ababab" the second
        // "aba" overlaps the first, so only one is replaced and the result is "Xbab".
        QTest::newRow("replacement not rescanned") << "aaa" << "a" << "aa" << "aaaaaa";
        QTest::newRow("scan resumes after occurrence") << "ababab" << "aba" << "X" << "Xbab";
        QTest::newRow("case-sensitive") << "Aa" << "a" << "b" << "Ab";
        QTest::newRow("removal") << "abcabc" << "b" << "" << "acac";
        QTest::newRow("empty pattern changes nothing") << "xyz" << "" << "Q" << "xyz";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceAll(text, pattern, replacement), expected);
    }

    void quoteAndRepeat()
    {
        // Single quotes are doubled and the whole text is wrapped in quotes. A zero or negative
        // repeat count gives an empty string.
        QCOMPARE(QuoteSQL(QStringLiteral("l'ami")), QStringLiteral("'l''ami'"));
        QCOMPARE(QuoteSQL(QString()), QStringLiteral("''"));
        QCOMPARE(RepeatText(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
        QCOMPARE(RepeatText(QStringLiteral("ab"), 0), QString());
        QCOMPARE(RepeatText(QStringLiteral("ab"), -2), QString());
    }

    void getLibelle_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("expected");

        const QString ar = QString::fromUtf8("\xD8\xB1\xD9\x88\xD8\xA7\xD9\x8A\xD8\xA9"); // رواية
        // When one label is empty, the other is returned, and equal labels are given once. "FR"
        // gives the French label and "AR" the Arabic one. Any other LANGUE, including "fr" in
        // lower case, joins both labels with the separator.
        QTest::newRow("no French, FR") << "FR" << "" << ar << ar;
        QTest::newRow("no French, both") << "" << "" << ar << ar;
        QTest::newRow("no Arabic, AR") << "AR" << "Roman" << "" << "Roman";
        QTest::newRow("equal labels once") << ".." << "Roman" << "Roman" << "Roman";
        QTest::newRow("FR") << "FR" << "Roman" << ar << "Roman";
        QTest::newRow("AR") << "AR" << "Roman" << ar << ar;
        QTest::newRow("LANGUE empty") << "" << "Roman" << ar << "Roman/" + ar;
        QTest::newRow("LANGUE ..") << ".." << "Roman" << ar << "Roman/" + ar;
        QTest::newRow("lower-case fr") << "fr" << "Roman" << ar << "Roman/" + ar;
    }

    // Rows change LANGUE on the same store one after another, so each row also shows the
    // value is read afresh.
    void getLibelle()
    {
        QFETCH(QString, langue);
        QFETCH(QString, fr);
        QFETCH(QString, ar);
        QFETCH(QString, expected);
        profile().SetValue(QStringLiteral("LANGUE"), langue);
        QCOMPARE(GetLibelle(fr, ar, QStringLiteral("/")), expected);
    }

    void getNbrMaxEmprunt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        // A missing or non-numeric value gives the default of 5. "0" stays 0, and blanks around a
        // number are ignored.
        QTest::newRow("missing") << "" << 5;
        QTest::newRow("letters") << "abc" << 5;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("set") << " 8 " << 8;
    }

    void getNbrMaxEmprunt()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        profile().SetValue(QStringLiteral("EMPRUNT_NBR_MAX_OUVRAGE"), value);
        QCOMPARE(GetNbrMaxEmprunt(), expected);
    }

    void monthBounds_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // 2100 is divisible by 100 but not by 400, so it is not a leap year; 2000 is divisible by
        // 400, so it is one.
        QTest::newRow("February leap year") << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("February common year") << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("February 2100, not leap") << QDate(2100, 2, 1) << QDate(2100, 2, 1) << QDate(2100, 2, 28);
        QTest::newRow("February 2000, leap") << QDate(2000, 2, 15) << QDate(2000, 2, 1) << QDate(2000, 2, 29);
        QTest::newRow("April") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QDate(2024, 4, 30);
        QTest::newRow("December") << QDate(2023, 12, 5) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    }

    void monthBounds()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QCOMPARE(FirstDayOfMonth(date), first);
        QCOMPARE(LastDayOfMonth(date), last);
    }

    void formatMontant_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Amounts get two decimals, groups of three digits split by a plain space, and a point as
        // decimal mark. Rounding happens before grouping, so 999.999 gives "1 000.00". A negative
        // amount that rounds to zero loses its sign.
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("groups") << 1234567.5 << "1 234 567.50";
        QTest::newRow("exact group") << 100000.0 << "100 000.00";
        QTest::newRow("rounding carries into a new group") << 999.999 << "1 000.00";
        QTest::newRow("negative") << -1234.25 << "-1 234.25";
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123 456 789 012 345.00";
    }

    void formatMontant()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(FormatMontant(amount), expected);
    }

    void formatNumbers()
    {
        // Unlike FormatMontant, these group digits with a no-break space (U+00A0). FormatCurrency
        // appends a space and the euro sign.
        QCOMPARE(FormatCurrency(1234.5), QStringLiteral("1\u00A0234.50 \u20AC"));
        QCOMPARE(FormatCurrency(-2), QStringLiteral("-2.00 \u20AC"));
        QCOMPARE(FormatNumber(1234567.891, 2), QStringLiteral("1\u00A0234\u00A0567.89"));
        QCOMPARE(FormatNumber(12.4, 0), QStringLiteral("12"));
    }

    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // A point or a comma is accepted as the decimal mark, along with a sign, blanks around the
        // number and no-break-space grouping. Mixing point and comma, two marks, an exponent,
        // letters, an empty text or a lone point is rejected with 0.
        QTest::newRow("point") << "1.5" << true << 1.5;
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("sign and blanks") << " -2 " << true << -2.0;
        QTest::newRow("grouped") << QStringLiteral("1\u00A0234.5") << true << 1234.5;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("both separators") << "1.234,5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
    }

    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // `ok` starts as the opposite of the expected flag, so the comparison shows that
        // ParseNumber writes the flag in both cases.
        bool ok = !valid;
        QCOMPARE(ParseNumber(text, &ok), value);
        QCOMPARE(ok, valid);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Dates are read as day/month/four-digit year, with one or two digits for the day and
        // month. Impossible dates, ISO order and two-digit years give an invalid QDate.
        QTest::newRow("full") << "05/02/2024" << QDate(2024, 2, 5);
        QTest::newRow("short day and month") << "5/2/2024" << QDate(2024, 2, 5);
        QTest::newRow("blanks around") << " 29/02/2024 " << QDate(2024, 2, 29);
        QTest::newRow("29 February of a common year") << "29/02/2023" << QDate();
        QTest::newRow("31 April") << "31/04/2024" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        QTest::newRow("ISO order") << "2024-02-05" << QDate();
        QTest::newRow("two-digit year") << "05/02/24" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // `ok` starts as the opposite of the expected flag, so the check shows that ParseDate sets
        // it either way.
        bool ok = !expected.isValid();
        QCOMPARE(ParseDate(text, &ok), expected);
        QCOMPARE(ok, expected.isValid());
        if (expected.isValid())
            QCOMPARE(ParseDate(FormatDate(expected)), expected);
    }

    void formatDates()
    {
        const QDateTime when(QDate(2024, 2, 5), QTime(9, 7, 3));
        QCOMPARE(FormatDate(when.date()), QStringLiteral("05/02/2024"));
        QCOMPARE(FormatDate(QDate()), QString());
        QCOMPARE(FormatLongDate(when.date()), QString::fromUtf8("lundi 5 f\xC3\xA9vrier 2024"));
        // FormatTime drops the seconds and FormatLongTime keeps them; both pad each field to two
        // digits.
        QCOMPARE(FormatTime(when.time()), QStringLiteral("09:07"));
        QCOMPARE(FormatLongTime(when.time()), QStringLiteral("09:07:03"));
        QCOMPARE(FormatDateTime(when), QStringLiteral("05/02/2024 09:07:03"));
    }

    // A French system locale must not leak into number conversions once InitLocale has run.
    void initLocaleIgnoresSystemLocale()
    {
        // The French default is set and checked first, to show the leak would be visible: its
        // decimal point is a comma.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        InitLocale();
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1234.5"));
        char buf[16];
        // snprintf follows the C library's numeric locale, so this checks that the C side also
        // uses a point after InitLocale.
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        QCOMPARE(QByteArray(buf), QByteArray("1.5"));
        QCOMPARE(FormatMontant(1.5), QStringLiteral("1.50"));
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
