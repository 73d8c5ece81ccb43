#pragma once
// A dataset as the windows expect it: rows read once into memory (a static cursor),
// a current row, browse/edit/insert states, post and cancel, refresh keeping the
// current row, fields by name in any letter case, and new-record / before-post hooks.
// A dataset over "select ... from <one table> ..." writes back to that table by its key.
#include <QAbstractTableModel>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>

namespace tomelia {

class Engine;

class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void setEngine(Engine* engine) { m_engine = engine; }
    Engine* engine() const { return m_engine; }
    void setCommandText(const QString& sql);
    QString commandText() const { return m_sql; }
    void setParameters(const QVariantList& params) { m_params = params; }
    // Keeps the rows ordered on this column after posts (empty: the query's order).
    void setSortColumn(const QString& column) { m_sortColumn = column; }

    bool open(QString* error = nullptr);
    void close();
    bool isActive() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }

    // Navigation (rows numbered from 0; -1 when there is none).
    int recordCount() const { return m_rows.size(); }
    int recNo() const { return m_cur; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    // Moves to the first row whose column equals value; false (and no move) when none.
    bool locate(const QString& column, const QVariant& value);

    int fieldCount() const { return m_fields.size(); }
    QString fieldName(int i) const { return m_fields.value(i); }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QVariant value(const QString& name) const;
    QVariant value(int field) const;
    QVariant valueAt(int row, int field) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QString asString(const QString& name) const;
    int asInt(const QString& name, bool* ok = nullptr) const;
    // Sets a field of the row being edited or inserted (starts an edit from browse).
    void setValue(const QString& name, const QVariant& v);
    // Text shown for a field: a calculated field's hook, else the value as text.
    QString displayText(const QString& name) const { return displayTextAt(m_cur, name); }
    QString displayTextAt(int row, const QString& name) const;
    // Extra calculated fields, shown after the table's columns.
    void addCalculatedField(const QString& name) { m_calcFields << name; }
    QStringList calculatedFields() const { return m_calcFields; }

    void append();
    void edit();
    bool post(QString* error = nullptr);
    void cancel();
    bool remove(QString* error = nullptr);
    // Reads the rows again, keeping the current row (by key when there is one).
    bool refresh(QString* error = nullptr);

    QString tableName() const { return m_table; }
    QString keyColumn() const { return m_key; }

    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet&)> beforePost;
    std::function<QString(const DataSet&, int row, const QString& field)> onGetText;
    // Gives a fresh key when an insert collides with another workstation's row.
    std::function<QVariant()> keyAllocator;

signals:
    void reset();          // rows replaced (open, close, refresh)
    void rowChanged(int row);
    void currentChanged(int row);

private:
    void setCurrent(int row);
    bool writeRow(QString* error);
    void sortAndFollow();

    Engine* m_engine = nullptr;
    QString m_sql, m_table, m_key, m_sortColumn;
    QVariantList m_params;
    QStringList m_fields, m_calcFields;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    int m_cur = -1;
    int m_editRow = -1;
    bool m_eof = true, m_bof = true;
    State m_state = Inactive;
};

// Shows a dataset in a grid: one column per field (or per chosen field), read-only.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* ds, QObject* parent = nullptr);
    // Chosen fields and their captions; empty shows every field under its name.
    void setColumns(const QStringList& fields, const QStringList& captions = {});
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    std::function<QString(int row, const QString& field, const QVariant& value)> formatter;

private:
    QString fieldOf(int column) const;
    DataSet* m_ds;
    QStringList m_fields, m_captions;
};

} // namespace tomelia
