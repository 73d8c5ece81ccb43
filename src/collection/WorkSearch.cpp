#include "collection/WorkSearch.h"
#include "data/Engine.h"
#include "data/Udb.h"
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <algorithm>
#include <cstring>

namespace tomelia {

const QStringList& WorkLineTitles()
{
    static const QStringList titles = {
        QStringLiteral("LG"),
        QStringLiteral("Code et titre de l'ouvrage رقم و عنوان الكتاب"),
        QStringLiteral("Type d'ouvrage نوع المرجع"),
        QStringLiteral("Sujet الموضوع"),
        QStringLiteral("Auteur المؤلف"),
        QStringLiteral("Editeur الناشر"),
    };
    return titles;
}

// ---- reading a row -------------------------------------------------------------------------

namespace {

const char* const kAllWorks = "select code_ouvrage, langue, titre_ouvrage, type_ouvrage, code_catalog, code_auteur, code_editeur from qv_ouvrages order by code_ouvrage";

int intOf(const QVariant& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

// The columns a line needs, found once per query rather than by name on every row.
struct RowReader {
    int code, langue, titre, type, catalog, auteur, editeur;

    explicit RowReader(const Query& q)
        : code(q.indexOf(QStringLiteral("code_ouvrage"))), langue(q.indexOf(QStringLiteral("langue"))),
          titre(q.indexOf(QStringLiteral("titre_ouvrage"))), type(q.indexOf(QStringLiteral("type_ouvrage"))),
          catalog(q.indexOf(QStringLiteral("code_catalog"))), auteur(q.indexOf(QStringLiteral("code_auteur"))),
          editeur(q.indexOf(QStringLiteral("code_editeur")))
    {
    }

    WorkRow read(const Query& q) const
    {
        WorkRow r;
        auto at = [&](int i) { return i >= 0 ? q.value(i) : QVariant(); };
        r.code_ouvrage = intOf(at(code));
        const QVariant lg = at(langue);
        if (!lg.isNull()) r.langue = lg.toString();
        r.titre_ouvrage = at(titre).toString();
        r.type_ouvrage = intOf(at(type));
        r.code_catalog = at(catalog).toString();
        r.code_auteur = intOf(at(auteur));
        r.code_editeur = intOf(at(editeur));
        return r;
    }
};

QString padded(int code)
{
    return PadLeft(QString::number(code), 5, QStringLiteral("0"));
}

} // namespace

WorkRow ReadWorkRow(const Query& q)
{
    return RowReader(q).read(q);
}

// ---- one line --------------------------------------------------------------------------------

// Resolves labels for one build of lines: LANGUE cannot change in between, and 100,000 works
// share 20,000 authors, so each code is looked up in the reference cache once.
class WorkLabels {
public:
    explicit WorkLabels(const TBiblInf* cache) : m_cache(cache) {}

    WorkLine line(const WorkRow& r)
    {
        const QChar sep = u';';
        const QChar dash = u'-';
        WorkLine l;
        l.m_code = r.code_ouvrage;
        l.m_type = r.type_ouvrage;
        l.m_auteur = r.code_auteur;
        l.m_editeur = r.code_editeur;
        QString& t = l.m_text;
        t.reserve(r.langue.size() + r.titre_ouvrage.size() + 120);
        t += r.langue;
        t += sep;
        l.m_starts[0] = int(t.size());
        t += padded(r.code_ouvrage) + dash + r.titre_ouvrage;
        t += sep;
        l.m_starts[1] = int(t.size());
        t += padded(r.type_ouvrage) + dash + type(r.type_ouvrage);
        t += sep;
        l.m_starts[2] = int(t.size());
        t += node(r.code_catalog, &l.m_catalog);
        t += sep;
        l.m_starts[3] = int(t.size());
        t += padded(r.code_auteur) + dash + auteur(r.code_auteur);
        t += sep;
        l.m_starts[4] = int(t.size());
        t += padded(r.code_editeur) + dash + editeur(r.code_editeur);
        return l;
    }

private:
    template <class List>
    static QString lookup(QHash<int, QString>& memo, const std::unique_ptr<List>& list, int code)
    {
        auto it = memo.constFind(code);
        if (it != memo.constEnd()) return *it;
        const QString label = list ? list->GetLibelleByCode(code) : QString();
        memo.insert(code, label);
        return label;
    }

    QString type(int code) { return m_cache ? lookup(m_types, m_cache->Type_ouvrages, code) : QString(); }
    QString auteur(int code) { return m_cache ? lookup(m_auteurs, m_cache->Auteurs, code) : QString(); }
    QString editeur(int code) { return m_cache ? lookup(m_editeurs, m_cache->Editeurs, code) : QString(); }
    // Also gives the code as kept in the memo: the works of a node then share one string.
    QString node(const QString& code, QString* shared)
    {
        auto it = m_nodes.constFind(code);
        if (it == m_nodes.constEnd()) {
            const bool known = m_cache && m_cache->Catalogs;
            it = m_nodes.insert(code, known ? m_cache->Catalogs->GetLibelleByCode(code) : QString());
        }
        *shared = it.key();
        return *it;
    }

    const TBiblInf* m_cache;
    QHash<int, QString> m_types, m_auteurs, m_editeurs;
    QHash<QString, QString> m_nodes;
};

WorkLine WorkLine::make(const WorkRow& row, const TBiblInf* cache)
{
    return WorkLabels(cache).line(row);
}

QStringView WorkLine::column(int i) const
{
    if (i < 0 || i >= kColumns) return {};
    const qsizetype begin = i == 0 ? 0 : m_starts[size_t(i - 1)];
    const qsizetype end = i == kColumns - 1 ? m_text.size() : m_starts[size_t(i)] - 1;
    return QStringView(m_text).mid(begin, end - begin);
}

WorkRow WorkLine::row() const
{
    WorkRow r;
    r.code_ouvrage = m_code;
    r.langue = column(0).toString();
    // The padded code is always five characters, then "-".
    r.titre_ouvrage = column(1).mid(6).toString();
    r.type_ouvrage = m_type;
    r.code_catalog = m_catalog;
    r.code_auteur = m_auteur;
    r.code_editeur = m_editeur;
    return r;
}

// ---- the query -------------------------------------------------------------------------------

WorkQuery::WorkQuery(const QString& typed) : m_terms(SearchQuery(typed).terms())
{
    for (const QString& t : std::as_const(m_terms)) {
        // An empty term is never found, so such a query lists nothing.
        if (t.isEmpty()) m_matchesNothing = true;
        m_utf8.push_back(t.toUtf8());
    }
    std::stable_sort(m_utf8.begin(), m_utf8.end(),
                     [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
}

// ---- the set ---------------------------------------------------------------------------------

namespace {

// Keys are searched as UTF-8 bytes: for well-formed text a term occurs in a key exactly when
// its bytes occur in the key's bytes, and the scan then runs over half the memory of UTF-16.
QByteArray keyBytes(const WorkLine& l)
{
    return SearchKey(l.text()).toUtf8();
}

} // namespace

WorkLineSet::WorkLineSet(std::vector<WorkLine> lines, int tableRows)
    : m_lines(std::move(lines)), m_tableRows(tableRows)
{
    pack();
}

void WorkLineSet::pack()
{
    m_keys.clear();
    m_keyStart.clear();
    m_keyStart.reserve(m_lines.size() + 1);
    m_keys.reserve(qsizetype(m_lines.size()) * 160);
    for (const WorkLine& l : m_lines) {
        m_keyStart.push_back(m_keys.size());
        m_keys += keyBytes(l);
        m_keys += '\0';
    }
    m_keyStart.push_back(m_keys.size());
    m_keys.squeeze();
}

qsizetype WorkLineSet::indexOfCode(int code) const
{
    auto it = std::lower_bound(m_lines.begin(), m_lines.end(), code,
                               [](const WorkLine& l, int c) { return l.code() < c; });
    return it != m_lines.end() && it->code() == code ? qsizetype(it - m_lines.begin()) : -1;
}

void WorkLineSet::match(const WorkQuery& query, qsizetype from, qsizetype to, QList<qsizetype>& out) const
{
    from = qBound<qsizetype>(0, from, count());
    to = qBound<qsizetype>(from, to, count());
    if (query.m_matchesNothing || query.m_utf8.empty() || from == to) return;

    const char* keys = m_keys.constData();
    const QByteArray& first = query.m_utf8.front();
    const auto starts = m_keyStart.begin();
    // The longest term is sought through the whole slice at once; only the lines it is found
    // in are then tested for the other terms.
    qsizetype pos = m_keyStart[size_t(from)];
    const qsizetype end = m_keyStart[size_t(to)];
    qsizetype i = from;
    while (pos < end) {
        const void* hit = memmem(keys + pos, size_t(end - pos), first.constData(), size_t(first.size()));
        if (!hit) break;
        const qsizetype at = static_cast<const char*>(hit) - keys;
        i = std::upper_bound(starts + i, starts + to + 1, at) - starts - 1;
        const qsizetype lineBegin = m_keyStart[size_t(i)];
        const qsizetype lineEnd = m_keyStart[size_t(i + 1)] - 1;   // before the 0 byte
        if (at + first.size() > lineEnd) {
            // Across the end of a key: not an occurrence in either line.
            pos = at + 1;
            continue;
        }
        bool all = true;
        for (size_t t = 1; t < query.m_utf8.size() && all; ++t) {
            const QByteArray& term = query.m_utf8[t];
            all = memmem(keys + lineBegin, size_t(lineEnd - lineBegin), term.constData(), size_t(term.size()));
        }
        if (all) out.append(i);
        pos = lineEnd + 1;
    }
}

QList<qsizetype> WorkLineSet::matching(const QString& typed) const
{
    QList<qsizetype> out;
    match(WorkQuery(typed), 0, count(), out);
    return out;
}

std::shared_ptr<const WorkLineSet> WorkLineSet::withWorks(const QList<int>& codes, const std::vector<WorkLine>& fresh,
                                                          int tableRows) const
{
    const QSet<int> changed(codes.begin(), codes.end());
    std::vector<const WorkLine*> added;
    for (const WorkLine& l : fresh) added.push_back(&l);
    std::sort(added.begin(), added.end(), [](const WorkLine* a, const WorkLine* b) { return a->code() < b->code(); });

    auto out = std::make_shared<WorkLineSet>();
    out->m_tableRows = tableRows;
    out->m_lines.reserve(m_lines.size() + added.size());
    out->m_keyStart.reserve(m_lines.size() + added.size() + 1);
    out->m_keys.reserve(m_keys.size() + qsizetype(added.size()) * 160);
    auto put = [&](const WorkLine& l, const char* key, qsizetype size) {
        out->m_lines.push_back(l);
        out->m_keyStart.push_back(out->m_keys.size());
        out->m_keys.append(key, size);
    };
    auto putFresh = [&](const WorkLine& l) {
        const QByteArray key = keyBytes(l) + '\0';
        put(l, key.constData(), key.size());
    };
    size_t a = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const WorkLine& l = m_lines[i];
        while (a < added.size() && added[a]->code() < l.code()) putFresh(*added[a++]);
        if (changed.contains(l.code())) continue;
        // Unchanged lines keep their folded keys: copying bytes costs far less than folding.
        put(l, m_keys.constData() + m_keyStart[i], m_keyStart[i + 1] - m_keyStart[i]);
    }
    while (a < added.size()) putFresh(*added[a++]);
    out->m_keyStart.push_back(out->m_keys.size());
    return out;
}

std::shared_ptr<const WorkLineSet> WorkLineSet::relabelled(const TBiblInf* cache) const
{
    WorkLabels labels(cache);
    std::vector<WorkLine> lines;
    lines.reserve(m_lines.size());
    for (const WorkLine& l : m_lines) lines.push_back(labels.line(l.row()));
    return std::make_shared<WorkLineSet>(std::move(lines), m_tableRows);
}

// ---- the cache of a connection -------------------------------------------------------------

namespace {

const char* const kHolderName = "tomelia_work_lines";

// Lives under the data module, so the lines go when it goes; the driver pointer tells a new
// connection (the engine makes a new driver each time it opens) from the one they were read on.
class WorkLinesHolder : public QObject {
public:
    explicit WorkLinesHolder(Tfdb& db) : QObject(&db) { setObjectName(QString::fromLatin1(kHolderName)); }

    QPointer<QObject> driver;
    std::shared_ptr<const WorkLineSet> lines;
    QSet<int> pending;          // works reported changed since the lines were made
    int zeroRows = 0;           // rows of code 0: counted in the table, never listed
    qint64 dataVersion = -1;    // SQLite: moves when another connection commits
    size_t labelPrint = 0;
};

WorkLinesHolder* holderOf(Tfdb& db, bool create)
{
    for (QObject* child : db.children()) {
        if (child->objectName() == QLatin1String(kHolderName))
            if (auto* h = dynamic_cast<WorkLinesHolder*>(child)) return h;
    }
    return create ? new WorkLinesHolder(db) : nullptr;
}

// The reference cache belongs to one connection; another connection's labels are not ours.
const TBiblInf* cacheOf(Tfdb& db)
{
    const TBiblInf* cache = BiblInf();
    return cache && &cache->db() == &db ? cache : nullptr;
}

// Everything a line's labels depend on: LANGUE (as the labels see it) and the labels of the
// types, authors, publishers and nodes. Hashing 25,000 short records takes about a
// millisecond, and spares the reference editors from having to report their changes.
size_t labelPrintOf(const TBiblInf* cache)
{
    size_t h = qHash(GetLibelle(QStringLiteral("F"), QStringLiteral("A")));
    if (!cache) return h;
    h = qHashMulti(h, quintptr(cache));
    if (const auto& l = cache->Type_ouvrages)
        for (int i = 0; i < l->Count(); ++i)
            if (const auto* r = l->GetItem(i)) h = qHashMulti(h, r->Type_ouvrage, r->libelle_fr, r->libelle_ar);
    if (const auto& l = cache->Auteurs)
        for (int i = 0; i < l->Count(); ++i)
            if (const auto* r = l->GetItem(i)) h = qHashMulti(h, r->code_Auteur, r->nom_Auteur);
    if (const auto& l = cache->Editeurs)
        for (int i = 0; i < l->Count(); ++i)
            if (const auto* r = l->GetItem(i)) h = qHashMulti(h, r->code_editeur, r->nom_editeur, r->maison_edition);
    if (const auto& l = cache->Catalogs)
        for (int i = 0; i < l->Count(); ++i)
            if (const auto* r = l->GetItem(i)) h = qHashMulti(h, r->code_Catalog, r->lib_fr, r->lib_ar);
    return h;
}

qint64 dataVersionOf(Tfdb& db)
{
    if (db.connection().kind() != EngineKind::SQLite) return -1;
    const QVariant v = db.connection().scalar(QStringLiteral("pragma data_version"));
    return v.isValid() ? v.toLongLong() : -1;
}

bool build(Tfdb& db, WorkLinesHolder& h)
{
    h.lines.reset();
    h.pending.clear();
    h.dataVersion = dataVersionOf(db);
    const TBiblInf* cache = cacheOf(db);
    h.labelPrint = labelPrintOf(cache);
    auto q = db.GetQuery(QString::fromLatin1(kAllWorks));
    if (!q) return false;
    const RowReader reader(*q);
    WorkLabels labels(cache);
    std::vector<WorkLine> lines;
    int rows = 0;
    h.zeroRows = 0;
    while (q->next()) {
        ++rows;
        const WorkRow r = reader.read(*q);
        if (r.code_ouvrage == 0)
            ++h.zeroRows;
        else
            lines.push_back(labels.line(r));
    }
    h.lines = std::make_shared<WorkLineSet>(std::move(lines), rows);
    return true;
}

// Reads the reported works again; false when one could not be read.
bool applyPending(Tfdb& db, WorkLinesHolder& h)
{
    const QList<int> codes(h.pending.begin(), h.pending.end());
    h.pending.clear();
    WorkLabels labels(cacheOf(db));
    std::vector<WorkLine> fresh;
    int rows = h.lines->tableRows();
    for (const int code : codes) {
        // Rows of code 0 are never listed; the shape check counts them.
        if (code == 0) continue;
        auto q = db.GetQuery(QStringLiteral("select * from qv_ouvrages where code_ouvrage=?"), {code});
        if (!q) return false;
        const bool was = h.lines->indexOfCode(code) >= 0;
        const bool is = q->next();
        if (is) fresh.push_back(labels.line(ReadWorkRow(*q)));
        rows += int(is) - int(was);
    }
    h.lines = h.lines->withWorks(codes, fresh, rows);
    return true;
}

// The row count and the highest code of the table, against those of the lines: a work added
// or deleted without a report, here or on another workstation, shows there.
bool sameShape(Tfdb& db, const WorkLinesHolder& h)
{
    auto q = db.connection().query(QStringLiteral("select count(*) as n, max(code_ouvrage) as m from qv_ouvrages"));
    if (!q || !q->next()) return false;
    const WorkLineSet& s = *h.lines;
    const int expectedRows = int(s.count()) + h.zeroRows;
    if (q->asInt(QStringLiteral("n")) != expectedRows) return false;
    if (expectedRows == 0) return true;
    int expectedMax = s.count() > 0 ? s.line(s.count() - 1).code() : 0;
    if (h.zeroRows > 0) expectedMax = qMax(expectedMax, 0);
    return q->asInt(QStringLiteral("m")) == expectedMax;
}

} // namespace

std::shared_ptr<const WorkLineSet> WorkLines(Tfdb& db)
{
    if (!db.isConnected()) {
        NotifyWorksChanged(db);
        return nullptr;
    }
    WorkLinesHolder& h = *holderOf(db, true);
    QObject* driver = db.connection().database().driver();
    const bool sameConnection = h.lines && h.driver == driver;
    h.driver = driver;
    if (!sameConnection || dataVersionOf(db) != h.dataVersion) {
        if (!build(db, h)) return nullptr;
        return h.lines;
    }
    // A long list of reported works costs more read one by one than all at once.
    if (h.pending.size() > 2000 || (!h.pending.isEmpty() && !applyPending(db, h)) || !sameShape(db, h)) {
        if (!build(db, h)) return nullptr;
        return h.lines;
    }
    const TBiblInf* cache = cacheOf(db);
    const size_t print = labelPrintOf(cache);
    if (print != h.labelPrint) {
        h.lines = h.lines->relabelled(cache);
        h.labelPrint = print;
    }
    return h.lines;
}

void NotifyWorkChanged(Tfdb& db, int code_ouvrage)
{
    if (WorkLinesHolder* h = holderOf(db, false); h && h->lines)
        h->pending.insert(code_ouvrage);
}

void NotifyWorksChanged(Tfdb& db)
{
    if (WorkLinesHolder* h = holderOf(db, false)) {
        h->lines.reset();
        h->pending.clear();
    }
}

} // namespace tomelia
