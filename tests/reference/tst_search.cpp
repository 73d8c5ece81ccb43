// The finder's folding and matching on plain text: what a librarian types against the
// candidate lines the finder builds ("00012 - label").
#include "reference/Search.h"
#include <QTest>

using namespace tomelia;

// Checks NormalizeSearch's folding and then the same matching through three entry points:
// MatchLine, SearchQuery against SearchKey, and SearchLines filtering a list.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void match_data();
    void match();
    void linesKeepTheirText();
};

void TestSearch::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Folding drops hamza and madda from alef, turns yeh into alef maksura, removes tatweel and
    // shrinks runs of spaces to one. Latin letters and accents are left as they are.
    QTest::newRow("hamza above") << u"أحمد"_qs << u"احمد"_qs;
    QTest::newRow("hamza below") << u"إسلام"_qs << u"اسلام"_qs;
    QTest::newRow("madda") << u"آمنة"_qs << u"امنة"_qs;
    QTest::newRow("yeh to alef maksura") << u"علي"_qs << u"على"_qs;
    QTest::newRow("alef maksura kept") << u"مصطفى"_qs << u"مصطفى"_qs;
    QTest::newRow("tatweel removed") << u"كتـــاب"_qs << u"كتاب"_qs;
    QTest::newRow("double space") << u"Taha  Hussein"_qs << u"Taha Hussein"_qs;
    QTest::newRow("run of spaces") << u"a    b  c"_qs << u"a b c"_qs;
    // A leading run of spaces shrinks to one space instead of being trimmed.
    QTest::newRow("leading spaces") << u"  x"_qs << u" x"_qs;
    // Repeats are judged on the input: a tatweel between two spaces leaves both.
    QTest::newRow("space tatweel space") << u"a ـ b"_qs << u"a  b"_qs;
    QTest::newRow("latin and accents kept") << u"Éditions de l'école 12"_qs << u"Éditions de l'école 12"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestSearch::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(NormalizeSearch(text), folded);
}

void TestSearch::match_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");

    const QString hugo = u"00007 - Victor Hugo"_qs;
    // An empty query, a blank query and "*" all match any line.
    QTest::newRow("empty query lists all") << hugo << QString() << true;
    QTest::newRow("blank query lists all") << hugo << u"   "_qs << true;
    QTest::newRow("star lists all") << hugo << u"*"_qs << true;
    QTest::newRow("word") << hugo << u"HUGO"_qs << true;
    QTest::newRow("lower-case query") << hugo << u"hugo"_qs << true;
    QTest::newRow("code") << hugo << u"00007"_qs << true;
    QTest::newRow("absent word") << hugo << u"ZOLA"_qs << false;
    QTest::newRow("two terms in order") << hugo << u"VICTOR;HUGO"_qs << true;
    QTest::newRow("two terms reversed") << hugo << u"HUGO;VICTOR"_qs << true;
    QTest::newRow("one term absent") << hugo << u"HUGO;ZOLA"_qs << false;
    QTest::newRow("first term absent") << hugo << u"ZOLA;HUGO"_qs << false;
    // Spaces after ';' are dropped from the next term, but a space before ';' stays in its term.
    // "VICTOR " occurs in the line, while "HUGO " does not, since Hugo ends the line.
    QTest::newRow("space after separator dropped") << hugo << u"HUGO;  VICTOR"_qs << true;
    QTest::newRow("space before separator kept") << hugo << u"VICTOR ;HUGO"_qs << true;
    QTest::newRow("space before separator at end of key") << hugo << u"HUGO ;VICTOR"_qs << false;
    QTest::newRow("trailing separator") << hugo << u"HUGO;"_qs << true;
    QTest::newRow("trailing separator absent word") << hugo << u"ZOLA;"_qs << false;
    // An empty term, whether in the middle or at the start, makes the query match nothing.
    QTest::newRow("empty term") << hugo << u"VICTOR;;HUGO"_qs << false;
    QTest::newRow("leading empty term") << hugo << u";HUGO"_qs << false;
    QTest::newRow("double space in query") << u"00003 - Taha Hussein"_qs << u"TAHA  HUSSEIN"_qs << true;
    QTest::newRow("double space in label") << u"00003 - Taha  Hussein"_qs << u"TAHA HUSSEIN"_qs << true;

    QTest::newRow("hamza above in query") << u"00001 - احمد شوقي"_qs << u"أحمد"_qs << true;
    QTest::newRow("hamza above in label") << u"00001 - أحمد شوقي"_qs << u"احمد"_qs << true;
    QTest::newRow("hamza below in query") << u"00002 - اسلام"_qs << u"إسلام"_qs << true;
    QTest::newRow("hamza below in label") << u"00002 - إسلام"_qs << u"اسلام"_qs << true;
    QTest::newRow("madda in query") << u"00004 - امنة"_qs << u"آمنة"_qs << true;
    QTest::newRow("madda in label") << u"00004 - آمنة"_qs << u"امنة"_qs << true;
    // Hamza above and madda both fold to bare alef, so each finds the other.
    QTest::newRow("hamza above finds madda") << u"00004 - آمنة"_qs << u"أمنة"_qs << true;
    QTest::newRow("yeh finds alef maksura") << u"00005 - على"_qs << u"علي"_qs << true;
    QTest::newRow("alef maksura finds yeh") << u"00005 - علي"_qs << u"على"_qs << true;
    QTest::newRow("plain finds elongated") << u"00006 - كتـــاب"_qs << u"كتاب"_qs << true;
    QTest::newRow("elongated finds plain") << u"00006 - كتاب"_qs << u"كـتاب"_qs << true;
    QTest::newRow("arabic terms reversed") << u"00001 - أحمد شوقي"_qs << u"شوقى;احمد"_qs << true;
    QTest::newRow("different arabic word") << u"00001 - أحمد شوقي"_qs << u"محمد"_qs << false;

    // The search box turns letters into capitals, accented ones included, while the key
    // upper-cases a to z only: an accented word is found by its unaccented part.
    const QString ecole = u"00009 - Éditions de l'école/دار المدرسة"_qs;
    QTest::newRow("accented capital typed") << ecole << u"ÉCOLE"_qs << false;
    QTest::newRow("unaccented part") << ecole << u"COLE"_qs << true;
    QTest::newRow("accented capital in label") << ecole << u"DITIONS"_qs << true;
    QTest::newRow("unaccented capital for accented capital") << ecole << u"EDITIONS"_qs << false;
    // The second label of a pair is part of the line, so it can be searched too.
    QTest::newRow("other label of a pair") << ecole << u"المدرسة"_qs << true;
}

void TestSearch::match()
{
    QFETCH(QString, line);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(MatchLine(line, typed), matches);
    // Both entry points must give the same answer on every row.
    QCOMPARE(SearchQuery(typed).matches(SearchKey(line)), matches);
}

// matching returns the lines as they were appended, unfolded and in append order. An empty query
// returns every line, including one whose label is empty.
void TestSearch::linesKeepTheirText()
{
    SearchLines lines;
    const QStringList all = {u"00000 - "_qs, u"00001 - إبراهيم"_qs, u"00002 - Victor Hugo"_qs,
                             u"00003 - ابـراهيم ناجي"_qs};
    for (const QString& l : all)
        lines.append(l);
    QCOMPARE(lines.matching(QString()), all);
    QCOMPARE(lines.matching(u"ابراهيم"_qs), QStringList({all[1], all[3]}));
    QCOMPARE(lines.matching(u"ناجى;أبراهيم"_qs), QStringList({all[3]}));
    // "hugo;;" holds an empty term before the final ';', so it matches no line.
    QCOMPARE(lines.matching(u"hugo;;"_qs), QStringList());
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
