/*
 * Exercises TQVProfile, a key=value text store tied to one file path, and the process-wide profile
 * accessor. The read tests write raw bytes and check GetValue, covering key case, trimming, '$' as
 * a line break, duplicate keys, line endings, and how the text encoding is detected. The write
 * tests apply SetValue calls, then Save, compare the exact bytes on disk, and read them back
 * through a new store. Further tests cover when a file is or is not created, saving on
 * destruction, a save that cannot write, integer parsing and the global store. The temporary
 * directory is shared by the whole class, so init deletes Profile.txt and each test starts with no
 * file.
 */
#include "settings/AppPaths.h"
#include "settings/UQVProfile.h"
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace tomelia;

namespace {

// "Arabic" (العربية) in Windows-1256 bytes and as text.
const QByteArray kArabicCp1256 = "\xC7\xE1\xDA\xD1\xC8\xED\xC9";
const QString kArabic = QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9");

// A failing check here returns only from this helper; the calling test carries on and the failure
// is still recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so "no file" and "empty file" compare
    // equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_dir lives as long as the test object and is shared by all tests, which is why init deletes
    // this file.
    QString path() const { return m_dir.filePath(QStringLiteral("Profile.txt")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(path());
    }

    void readsValue_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("key case ignored") << QByteArray("langue=FR\r\n") << "LANGUE" << "FR";
        QTest::newRow("blanks and controls trimmed") << QByteArray("K= \t a b \x01\r\n") << "K" << "a b";
        // A '$' in the file is read back as CR LF.
        QTest::newRow("dollar is a line break") << QByteArray("K=one$two\r\n") << "K" << "one\r\ntwo";
        QTest::newRow("value keeps later equals") << QByteArray("K=a=b\r\n") << "K" << "a=b";
        QTest::newRow("first duplicate wins") << QByteArray("K=1\r\nk=2\r\n") << "K" << "1";
        // The blank before '=' becomes part of the key, so "K " never matches "K".
        QTest::newRow("key with trailing blank matches nothing") << QByteArray("K =1\r\n") << "K" << "";
        // The line without '=' is skipped, and the later K line supplies the value.
        QTest::newRow("line without equals never matches") << QByteArray("K\r\nK=2\r\n") << "K" << "2";
        QTest::newRow("missing key") << QByteArray("A=1\r\n") << "K" << "";
        QTest::newRow("LF endings") << QByteArray("A=1\nK=2\n") << "K" << "2";
        QTest::newRow("lone CR endings") << QByteArray("A=1\rK=2\r") << "K" << "2";
        QTest::newRow("last line without end") << QByteArray("A=1\r\nK=2") << "K" << "2";
        // A leading BOM marks UTF-8. Bytes that are not valid UTF-8 are read as Windows-1256, as
        // the next rows show.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFK=") + kArabic.toUtf8() << "K" << kArabic;
        QTest::newRow("Windows-1256") << QByteArray("A=x\r\nK=") + kArabicCp1256 + "\r\n" << "K" << kArabic;
        // Ends on a byte that starts a UTF-8 sequence: must not be taken as truncated UTF-8.
        QTest::newRow("Windows-1256 at end of file") << QByteArray("K=\xC7") << "K"
            << QString::fromUtf8("\xD8\xA7");
        QTest::newRow("Windows-1256 euro sign") << QByteArray("K=5 \x80") << "K" << QString::fromUtf8("5 \xE2\x82\xAC");
    }

    void readsValue()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(path(), file);
        TQVProfile p(path());
        QCOMPARE(p.GetValue(key), expected);
    }

    // Each row: the file before, SetValue calls as key/value pairs, then Save; the file
    // after must match, and a fresh store reading it must give back every value set last.
    void writesFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QByteArray>("after");

        // The line stays in place, but its key takes the caller's spelling: "langue" becomes
        // "LANGUE". The comment and the other lines are untouched.
        QTest::newRow("changed key keeps its line, caller's spelling")
            << QByteArray("; comment\r\nlangue=FR\r\nX=1\r\n") << QStringList{"LANGUE", "AR"}
            << QByteArray("; comment\r\nLANGUE=AR\r\nX=1\r\n");
        QTest::newRow("two-line value on one line")
            << QByteArray() << QStringList{"K", "one\r\ntwo"} << QByteArray("K=one$two\r\n");
        // Setting B to empty deletes its line; setting it again appends it after C.
        QTest::newRow("empty value removes, set again appends")
            << QByteArray("A=1\r\nB=2\r\nC=3\r\n") << QStringList{"B", "", "B", "4"}
            << QByteArray("A=1\r\nC=3\r\nB=4\r\n");
        // With no sets, Save still rewrites every line, blank ones and the unterminated last one
        // included, ending each with CR LF.
        QTest::newRow("LF file written back with CR LF")
            << QByteArray("A=1\nB=2\n\nC=3") << QStringList{} << QByteArray("A=1\r\nB=2\r\n\r\nC=3\r\n");
        QTest::newRow("only the first duplicate changes")
            << QByteArray("K=1\r\nk=2\r\n") << QStringList{"K", "3"} << QByteArray("K=3\r\nk=2\r\n");
        // "K " is a different key, so setting K adds a new line and leaves "K =1" as it was.
        QTest::newRow("key with trailing blank left alone")
            << QByteArray("K =1\r\n") << QStringList{"K", "2"} << QByteArray("K =1\r\nK=2\r\n");
        QTest::newRow("removing the last key empties the file")
            << QByteArray("A=1\r\n") << QStringList{"A", ""} << QByteArray("");
        // Saving writes the whole file as UTF-8, so the old Windows-1256 value is converted as
        // well.
        QTest::newRow("Windows-1256 file rewritten as UTF-8")
            << QByteArray("K=") + kArabicCp1256 + "\r\n" << QStringList{"N", kArabic}
            << QByteArray("K=") + kArabic.toUtf8() + "\r\nN=" + kArabic.toUtf8() + "\r\n";
    }

    void writesFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, sets);
        QFETCH(QByteArray, after);
        writeFile(path(), before);

        // Keeps the last value per key, so a key set twice is checked only for its final value: B
        // reads back as "4".
        QHash<QString, QString> last;
        {
            TQVProfile p(path());
            // The i + 1 bound drops a trailing key that has no value.
            for (qsizetype i = 0; i + 1 < sets.size(); i += 2) {
                p.SetValue(sets[i], sets[i + 1]);
                last[sets[i]] = sets[i + 1];
            }
            // Save runs inside the inner scope, so the store is destroyed before the file is read.
            QVERIFY(p.Save());
        }
        QCOMPARE(readFile(path()), after);

        TQVProfile reread(path());
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            QCOMPARE(reread.GetValue(it.key()), it.value());
    }

    void noFileWhenNothingSet_data()
    {
        QTest::addColumn<QStringList>("sets");
        QTest::newRow("nothing written") << QStringList{};
        QTest::newRow("written then removed") << QStringList{"K", "1", "K", ""};
    }

    // With no keys left, Save returns true yet creates no file, even with saving on destruction
    // enabled.
    void noFileWhenNothingSet()
    {
        QFETCH(QStringList, sets);
        {
            TQVProfile p(path());
            p.setSaveOnDestroy(true);
            for (qsizetype i = 0; i + 1 < sets.size(); i += 2)
                p.SetValue(sets[i], sets[i + 1]);
            QVERIFY(p.Save());
        }
        QVERIFY(!QFile::exists(path()));
    }

    // Without setSaveOnDestroy, destroying the store writes nothing; with it, destruction saves
    // the value.
    void saveOnDestroyWritesFile()
    {
        {
            TQVProfile p(path());
            p.SetValue(QStringLiteral("DATABASENAME"), QStringLiteral("/srv/bibl.mdb"));
        }
        QVERIFY(!QFile::exists(path()));
        {
            TQVProfile p(path());
            p.setSaveOnDestroy(true);
            p.SetValue(QStringLiteral("DATABASENAME"), QStringLiteral("/srv/bibl.mdb"));
        }
        QCOMPARE(readFile(path()), QByteArray("DATABASENAME=/srv/bibl.mdb\r\n"));
    }

    void unwritableFolderFailsQuietly()
    {
        // The parent folder does not exist: loading gives no lines, Save returns false, and the
        // value set in memory is still readable.
        TQVProfile p(m_dir.filePath(QStringLiteral("missing/Profile.txt")));
        QVERIFY(p.lines().isEmpty());
        p.SetValue(QStringLiteral("K"), QStringLiteral("1"));
        QVERIFY(!p.Save());
        QCOMPARE(p.GetValue(QStringLiteral("K")), QStringLiteral("1"));
    }

    void getInt_data()
    {
        // Blanks around a whole integer are allowed. Letters, decimals, a lone sign, a value
        // beyond int range, or a key removed by setting it empty all give the default, here -1.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << "12" << 12;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("missing") << "" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("decimal") << "5.0" << -1;
        QTest::newRow("sign only") << "-" << -1;
        QTest::newRow("too large") << "99999999999" << -1;
    }

    void getInt()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        TQVProfile p(path());
        p.SetValue(QStringLiteral("N"), value);
        QCOMPARE(p.GetInt(QStringLiteral("N"), -1), expected);
    }

    void processWideStore()
    {
        // TOMELIA_HOME is set before profile() is used without an installed store. With none
        // installed, profile() falls back to a store on profilePath() and returns that same object
        // on every call.
        qputenv("TOMELIA_HOME", m_dir.path().toLocal8Bit());
        TQVProfile mine(path());
        setProfile(&mine);
        QCOMPARE(&profile(), &mine);
        setProfile(nullptr);
        QVERIFY(&profile() != &mine);
        QCOMPARE(profile().path(), profilePath());
        QCOMPARE(&profile(), &profile());
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
