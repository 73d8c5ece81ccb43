/*
 * Holds a query's result rows in memory and lets callers move a current row, edit or insert
 * through a buffer, and write changes back to the one table the SQL names. open() runs the query
 * through the Engine and copies every row. Navigation posts any pending edit first. setValue
 * starts an edit, and post runs writeRow, then re-sorts and finds the row again. The reset,
 * rowChanged and currentChanged signals drive DataSetModel, which shows the rows and calculated
 * fields in a Qt view through an optional formatter or the dataset's display text.
 */
#include "data/DataSet.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace tomelia {

namespace {
// Only "select * from <table> [where ...] [order by ...]" is written back.
QString writableTable(const QString& sql)
{
    // Group 1 captures the table name, and anything after it must begin with the word where or
    // order. So "select * from books where id=1" gives "books", while "select id from books" or a
    // join gives an empty name and the dataset stays read-only. Dots match newlines, so a where
    // clause may span lines.
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s+(where|order)\\b.*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Nulls sort before every non-null and two nulls count as equal, which keeps stable_sort's
// ordering strict. Pairs that compare as unordered count as not less.
bool lessVariant(const QVariant& a, const QVariant& b)
{
    if (a.isNull()) return !b.isNull();
    if (b.isNull()) return false;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// A null matches only a null. If either side is a string, both are compared as text, so "12"
// matches the integer 12.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}
}

DataSet::DataSet(QObject* parent) : QObject(parent) {}
DataSet::~DataSet() = default;

// Only stored; it takes effect at the next open().
void DataSet::setCommandText(const QString& sql)
{
    m_sql = sql;
}

// Closes first, which drops the rows and any edit buffer and emits reset. Returns false with a
// message when there is no open engine, and passes query errors through error.
bool DataSet::open(QString* error)
{
    if (isActive()) close();
    if (!m_engine || !m_engine->isOpen()) {
        if (error) *error = QStringLiteral("Aucune base de données ouverte");
        return false;
    }
    auto q = m_engine->query(m_sql, m_params, error);
    if (!q) return false;
    // Table and key are worked out again on every open, so a new non-writable command text makes
    // the dataset read-only. The key stays empty when there is no table.
    m_table = writableTable(m_sql);
    m_key = m_table.isEmpty() ? QString() : primaryKeyOf(m_table);
    m_fields.clear();
    for (int i = 0; i < q->columnCount(); ++i) m_fields << q->columnName(i);
    m_rows.clear();
    const int n = m_fields.size();
    while (q->next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = q->value(i);
        m_rows.append(std::move(row));
    }
    m_state = Browse;
    // After open, bof is true and eof is true only when there are no rows.
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    // reset comes before currentChanged so the model has rebuilt before listeners read the current
    // row.
    emit reset();
    emit currentChanged(m_cur);
    return true;
}

// Drops any pending edit without writing it; the table and key names are kept.
void DataSet::close()
{
    m_rows.clear();
    m_fields.clear();
    m_buffer.clear();
    m_state = Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    emit reset();
}

// Linear, case-insensitive search where the first match wins; -1 when no field matches.
int DataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Emits only when the row really changes.
void DataSet::setCurrent(int row)
{
    if (row == m_cur) return;
    m_cur = row;
    emit currentChanged(row);
}

void DataSet::first()
{
    // Every move posts a pending edit before leaving the row.
    if (isEditing()) post();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void DataSet::last()
{
    if (isEditing()) post();
    // On an empty dataset size()-1 is -1, so there is no current row.
    setCurrent(m_rows.size() - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

// eof is set only by trying to go past the end. With 3 rows at row 2, next() leaves the current
// row at 2 and sets eof.
void DataSet::next()
{
    if (isEditing()) post();
    m_bof = false;
    if (m_cur + 1 < m_rows.size()) setCurrent(m_cur + 1);
    else m_eof = true;
}

void DataSet::prior()
{
    if (isEditing()) post();
    m_eof = false;
    if (m_cur > 0) setCurrent(m_cur - 1);
    else m_bof = true;
}

bool DataSet::moveTo(int row)
{
    // The bounds are checked before posting, so a refused move leaves the edit pending.
    if (row < 0 || row >= m_rows.size()) return false;
    if (isEditing()) post();
    m_eof = m_bof = false;
    setCurrent(row);
    return true;
}

// Scans in row order with sameValue and moves to the first hit; an unknown column gives false.
bool DataSet::locate(const QString& column, const QVariant& value)
{
    const int f = fieldIndex(column);
    if (f < 0) return false;
    for (int r = 0; r < m_rows.size(); ++r)
        if (sameValue(m_rows[r][f], value)) return moveTo(r);
    return false;
}

QVariant DataSet::valueAt(int row, int field) const
{
    if (field < 0 || field >= m_fields.size()) return QVariant();
    // The edit buffer stands in for the stored row, so views show values that are not yet posted.
    if (isEditing() && row == m_editRow) return m_buffer.value(field);
    if (row < 0 || row >= m_rows.size()) return QVariant();
    return m_rows[row][field];
}

QVariant DataSet::value(int field) const { return valueAt(m_cur, field); }
QVariant DataSet::value(const QString& name) const { return value(fieldIndex(name)); }

// Dates come out as day/month/year, and nulls as an empty string.
QString DataSet::asString(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy hh:mm");
    return v.toString();
}

// Strings are trimmed first, so " 42 " gives 42. Null or unparsable values give 0 with ok false.
int DataSet::asInt(const QString& name, bool* ok) const
{
    const QVariant v = value(name);
    bool good = false;
    int r = 0;
    if (!v.isNull()) r = v.typeId() == QMetaType::QString ? v.toString().trimmed().toInt(&good) : v.toInt(&good);
    if (ok) *ok = good;
    return good ? r : 0;
}

QString DataSet::displayTextAt(int row, const QString& name) const
{
    // A calculated field goes to onGetText only when that hook is set. Otherwise an unknown name
    // gives index -1 and so an empty string.
    if (onGetText && m_calcFields.contains(name, Qt::CaseInsensitive))
        return onGetText(*this, row, name);
    const QVariant v = valueAt(row, fieldIndex(name));
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy hh:mm");
    return v.toString();
}

void DataSet::setValue(const QString& name, const QVariant& v)
{
    const int f = fieldIndex(name);
    // Silently ignored for an unknown field or an inactive dataset.
    if (f < 0 || !isActive()) return;
    if (!isEditing()) edit();
    // edit() refuses when there is no current row, and this check catches that.
    if (!isEditing()) return;
    m_buffer[f] = v;
    // The changed flag makes writeRow update only the columns that were set.
    m_changed[f] = true;
    emit rowChanged(m_editRow);
}

void DataSet::append()
{
    if (!isActive()) return;
    if (isEditing()) post();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    // The placeholder row is added at the end and becomes current at once, so recordCount counts
    // it before it is posted.
    m_rows.append(m_buffer);
    m_editRow = m_rows.size() - 1;
    m_state = Insert;
    m_cur = m_editRow;
    m_eof = m_bof = false;
    emit reset();
    emit currentChanged(m_cur);
    // Runs after the signals, so the hook can fill defaults through setValue.
    if (onNewRecord) onNewRecord(*this);
}

void DataSet::edit()
{
    // Only from Browse with a current row; the buffer starts as a copy of that row.
    if (m_state != Browse || m_cur < 0) return;
    m_buffer = m_rows[m_cur];
    m_changed = QVector<bool>(m_fields.size(), false);
    m_editRow = m_cur;
    m_state = Edit;
}

void DataSet::cancel()
{
    // The placeholder row is removed and the same index is kept, clamped. For example, inserting
    // at index 5 of 6 rows and cancelling leaves 5 rows with current row min(5,4)=4, or -1 when
    // none are left.
    if (m_state == Insert) {
        m_rows.removeAt(m_editRow);
        m_state = Browse;
        m_cur = std::min(m_editRow, int(m_rows.size()) - 1);
        emit reset();
        emit currentChanged(m_cur);
    } else if (m_state == Edit) {
        // The stored row was never touched, so dropping the state and repainting the row restores
        // it.
        m_state = Browse;
        emit rowChanged(m_editRow);
    }
    m_editRow = -1;
}

bool DataSet::writeRow(QString* error)
{
    if (m_table.isEmpty() || !m_engine) {
        if (error) *error = QStringLiteral("Ces données ne peuvent pas être modifiées.");
        return false;
    }
    // -1 when the table has no key column.
    const int keyField = fieldIndex(m_key);
    if (m_state == Insert) {
        for (int attempt = 0;; ++attempt) {
            QStringList cols, marks;
            QVariantList params;
            for (int i = 0; i < m_fields.size(); ++i) {
                // Null values are left out of the insert, so the database's column defaults apply.
                if (m_buffer[i].isNull()) continue;
                cols << m_fields[i];
                marks << "?";
                params << m_buffer[i];
            }
            const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                    .arg(m_table, cols.join(','), marks.join(','));
            QString err;
            if (m_engine->exec(sql, params, &err)) return true;
            // Another workstation took this number meanwhile: draw the next one.
            if (keyAllocator && keyField >= 0 && attempt < 20 && Engine::isUniqueViolation(err)) {
                // Tries a fresh key from keyAllocator: attempts 0 to 19 may retry, so at most 21
                // inserts are tried.
                m_buffer[keyField] = keyAllocator();
                continue;
            }
            if (error) *error = err;
            return false;
        }
    }
    // Edit: write only the columns that changed, so concurrent counters are not overwritten.
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_changed[i]) continue;
        sets << m_fields[i] + "=?";
        params << m_buffer[i];
    }
    // Nothing changed, so this succeeds without any SQL.
    if (sets.isEmpty()) return true;
    if (keyField < 0) {
        if (error) *error = QStringLiteral("La table %1 n'a pas de clé.").arg(m_table);
        return false;
    }
    // The key comes from the stored row, not the buffer, so an edit that changes the key still
    // targets the old row.
    params << m_rows[m_editRow][keyField];
    return m_engine->exec(QStringLiteral("update %1 set %2 where %3=?").arg(m_table, sets.join(','), m_key),
                          params, error);
}

bool DataSet::post(QString* error)
{
    if (!isEditing()) return true;
    // The hook may still change the buffer through setValue before it is written.
    if (beforePost) beforePost(*this);
    // On failure the state and buffer stay as they were, so the caller can correct the values or
    // cancel.
    if (!writeRow(error)) return false;
    m_rows[m_editRow] = m_buffer;
    m_state = Browse;
    m_cur = m_editRow;
    m_editRow = -1;
    sortAndFollow();
    return true;
}

void DataSet::sortAndFollow()
{
    const int f = fieldIndex(m_sortColumn);
    // With no sort column or no current row, only the current row is repainted.
    if (f < 0 || m_cur < 0) {
        emit rowChanged(m_cur);
        return;
    }
    const QVector<QVariant> current = m_rows[m_cur];
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [f](const QVector<QVariant>& a, const QVector<QVariant>& b) { return lessVariant(a[f], b[f]); });
    // Finds the current row again by comparing whole rows; the first identical row wins.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r] == current) { m_cur = r; break; }
    emit reset();
    emit currentChanged(m_cur);
}

bool DataSet::remove(QString* error)
{
    if (!isActive() || m_cur < 0) return false;
    // An unposted insert is only discarded; an edit is dropped, then the stored row is deleted by
    // its key.
    if (m_state == Insert) { cancel(); return true; }
    if (m_state == Edit) cancel();
    const int keyField = fieldIndex(m_key);
    if (m_table.isEmpty() || keyField < 0) {
        if (error) *error = QStringLiteral("Ces données ne peuvent pas être supprimées.");
        return false;
    }
    if (!m_engine->exec(QStringLiteral("delete from %1 where %2=?").arg(m_table, m_key),
                        {m_rows[m_cur][keyField]}, error))
        return false;
    // The row is removed locally only after the delete succeeds, and the same index is kept,
    // clamped.
    m_rows.removeAt(m_cur);
    m_cur = std::min(m_cur, int(m_rows.size()) - 1);
    emit reset();
    emit currentChanged(m_cur);
    return true;
}

bool DataSet::refresh(QString* error)
{
    if (!isActive()) return false;
    // A pending edit is cancelled, not posted.
    if (isEditing()) cancel();
    const int keyField = fieldIndex(m_key);
    const QVariant key = (keyField >= 0 && m_cur >= 0) ? m_rows[m_cur][keyField] : QVariant();
    const int oldRow = m_cur;
    if (!open(error)) return false;
    // Goes back to the same record by key. Otherwise it keeps the index, clamped: at row 7 with 5
    // rows left, it moves to row 4.
    if (key.isValid() && locate(m_key, key)) return true;
    if (oldRow >= 0) moveTo(std::min(oldRow, int(m_rows.size()) - 1));
    return true;
}

// ---------------------------------------------------------------- model

DataSetModel::DataSetModel(DataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // A whole-model reset follows the dataset's reset. rowChanged repaints one row across all
    // columns and ignores row -1.
    connect(ds, &DataSet::reset, this, [this] { beginResetModel(); endResetModel(); });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DataSetModel::setColumns(const QStringList& fields, const QStringList& captions)
{
    beginResetModel();
    m_fields = fields;
    m_captions = captions;
    endResetModel();
}

QString DataSetModel::fieldOf(int column) const
{
    // A chosen column list wins, and an out-of-range column gives an empty name. Otherwise dataset
    // fields come first, then calculated ones: with 4 fields and 2 calculated fields, column 5
    // maps to calculatedFields()[1].
    if (!m_fields.isEmpty()) return m_fields.value(column);
    if (column < m_ds->fieldCount()) return m_ds->fieldName(column);
    return m_ds->calculatedFields().value(column - m_ds->fieldCount());
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return m_fields.isEmpty() ? m_ds->fieldCount() + m_ds->calculatedFields().size() : m_fields.size();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Only the display role is served.
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    const QString field = fieldOf(index.column());
    if (formatter) {
        const int f = m_ds->fieldIndex(field);
        // The formatter gets the raw value, which is null for calculated or unknown fields.
        return formatter(index.row(), field, f >= 0 ? m_ds->valueAt(index.row(), f) : QVariant());
    }
    return m_ds->displayTextAt(index.row(), field);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    // Row headers count from 1; captions fall back to the field name when the list is shorter.
    if (o == Qt::Vertical) return section + 1;
    return m_captions.value(section, fieldOf(section));
}

} // namespace tomelia
