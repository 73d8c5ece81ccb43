/*
 * Rewrites a Jet-dialect statement for the target engine in two passes. tokenize splits the text
 * into runs of spaces, words, numbers, quoted strings, bracketed names and single punctuation
 * characters. Translator then walks a token range and rewrites brackets, 'd/m/yyyy' strings, "+"
 * next to a string, and the calls iif, date, left, year, month and day. Function arguments go back
 * through range, so nested calls are translated from the inside. Space tokens are copied as they
 * are, so the output keeps the statement's layout.
 */
#include "data/SqlDialect.h"
#include <QDate>
#include <QRegularExpression>
#include <QVector>

namespace tomelia {

namespace {

enum class Tok { Space, Word, Number, String, Bracket, Punct };

struct Token {
    Tok kind;
    QString text;
};

// A doubled quote inside a string stays part of it, so 'l''école' is one String token. An
// unterminated string or bracket runs to the end of the text. Digits and dots form one Number, so
// 1.5 stays whole. Every other character is a Punct token of its own, so "<>" becomes two tokens
// that are copied back side by side.
QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            out.append({Tok::Space, s.mid(start, i - start)});
        } else if (c == '\'') {
            ++i;
            while (i < n) {
                if (s[i] == '\'') {
                    if (i + 1 < n && s[i + 1] == '\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Tok::String, s.mid(start, i - start)});
        } else if (c == '[') {
            while (i < n && s[i] != ']') ++i;
            if (i < n) ++i;
            out.append({Tok::Bracket, s.mid(start, i - start)});
        } else if (c.isLetter() || c == '_') {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == '_')) ++i;
            out.append({Tok::Word, s.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (s[i].isDigit() || s[i] == '.')) ++i;
            out.append({Tok::Number, s.mid(start, i - start)});
        } else {
            ++i;
            out.append({Tok::Punct, QString(c)});
        }
    }
    return out;
}

// Index of the ")" matching the "(" at open, or -1.
int matchingParen(const QVector<Token>& t, int open, int end)
{
    // The scan starts on the "(" itself, so depth is 1 just after it. Only Punct tokens count, so
    // a parenthesis inside a quoted string or a bracketed name is ignored.
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (t[i].kind != Tok::Punct) continue;
        if (t[i].text == "(") ++depth;
        else if (t[i].text == ")" && --depth == 0) return i;
    }
    return -1;
}

int nextSolid(const QVector<Token>& t, int i, int end)
{
    while (i < end && t[i].kind == Tok::Space) ++i;
    // Returns end when only spaces remain.
    return i;
}

int prevSolid(const QVector<Token>& t, int i, int begin)
{
    while (i >= begin && t[i].kind == Tok::Space) --i;
    // Returns begin - 1 when only spaces lie before i.
    return i;
}

const QRegularExpression& dateLiteral()
{
    // Only a whole String token matches, quotes included. The day comes first, then the month,
    // each of one or two digits.
    static const QRegularExpression re(QStringLiteral("^'(\\d{1,2})/(\\d{1,2})/(\\d{4})'$"));
    return re;
}

class Translator {
public:
    // Holds a reference to the token vector, so a Translator must not outlive it. translateSql
    // keeps the vector alive for the whole call.
    Translator(const QVector<Token>& t, EngineKind k) : t(t), kind(k) {}

    QString range(int begin, int end) const
    {
        QString out;
        for (int i = begin; i < end; ++i) {
            const Token& tok = t[i];
            switch (tok.kind) {
            case Tok::Bracket:
                // The brackets are stripped: [qv_stat_ouvrages_exp].nbr becomes
                // qv_stat_ouvrages_exp.nbr.
                out += tok.text.mid(1, tok.text.size() - 2);
                break;
            case Tok::String:
                out += stringLiteral(tok.text);
                break;
            case Tok::Punct:
                // "+" becomes "||" only when the nearest non-space token on either side is a
                // string literal. 'N° ' + num_inv turns into 'N° ' || num_inv, while a + b stays
                // numeric.
                if (tok.text == "+" && besideString(i, begin, end))
                    out += "||";
                else
                    out += tok.text;
                break;
            case Tok::Word: {
                // A word is taken as a call only when its next non-space token is "(", so "date
                // ()" still matches. A column that is merely named date is copied unchanged.
                const int open = nextSolid(t, i + 1, end);
                if (open < end && t[open].kind == Tok::Punct && t[open].text == "(") {
                    const int close = matchingParen(t, open, end);
                    // matchingParen returns -1 when the call is unclosed. The word is then copied
                    // like any other.
                    if (close > 0) {
                        QString replaced;
                        if (function(tok.text.toLower(), open, close, replaced)) {
                            out += replaced;
                            // Setting i to the ")" makes the loop's ++i resume just past the call.
                            i = close;
                            break;
                        }
                    }
                }
                // Unknown names, and known calls with the wrong number of arguments, land here.
                // Their parentheses and arguments are then copied token by token on later passes.
                out += tok.text;
                break;
            }
            default:
                out += tok.text;
            }
        }
        return out;
    }

private:
    const QVector<Token>& t;
    EngineKind kind;

    bool besideString(int i, int begin, int end) const
    {
        const int p = prevSolid(t, i - 1, begin);
        const int n = nextSolid(t, i + 1, end);
        return (p >= begin && t[p].kind == Tok::String) || (n < end && t[n].kind == Tok::String);
    }

    QString stringLiteral(const QString& lit) const
    {
        const auto m = dateLiteral().match(lit);
        if (!m.hasMatch())
            return lit;
        // QDate takes the year, month, day order, so '05/03/2011' is the fifth of March. An
        // impossible date such as '31/02/2011' is left as the original text.
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid())
            return lit;
        if (kind == EngineKind::SQLite)
            return QString::number(QDate(1899, 12, 30).daysTo(d));
        return "'" + d.toString(Qt::ISODate) + "'";
    }

    QStringList args(int open, int close) const
    {
        QStringList out;
        int depth = 0;
        int start = open + 1;
        // Only top-level commas split arguments. A comma inside a string is part of a String
        // token, and one inside a nested call sits at depth above 0.
        for (int i = open + 1; i < close; ++i) {
            if (t[i].kind != Tok::Punct) continue;
            if (t[i].text == "(") ++depth;
            else if (t[i].text == ")") --depth;
            else if (t[i].text == "," && depth == 0) {
                out << range(start, i).trimmed();
                start = i + 1;
            }
        }
        const QString last = range(start, close).trimmed();
        // An empty "()" yields no arguments rather than one empty one, which is what date() needs.
        // "f(a,)" still yields two, the second empty.
        if (!last.isEmpty() || !out.isEmpty())
            out << last;
        return out;
    }

    bool function(const QString& name, int open, int close, QString& out) const
    {
        const bool lite = kind == EngineKind::SQLite;
        if (name == "iif") {
            const QStringList a = args(open, close);
            if (a.size() != 3) return false;
            // The parentheses keep CASE a single operand inside larger expressions such as
            // sum(...).
            out = "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
            return true;
        }
        if (name == "date") {
            if (!args(open, close).isEmpty()) return false;
            // SQLite's local Julian day minus the offset is today's day number plus a fraction of
            // the day. The CAST truncates that to the whole day number that stored dates use.
            out = lite ? QStringLiteral("CAST(julianday('now','localtime') - 2415018.5 AS INTEGER)")
                       : QStringLiteral("CURRENT_DATE");
            return true;
        }
        if (name == "left") {
            const QStringList a = args(open, close);
            if (a.size() != 2) return false;
            // SQLite has no left(), and substr counts from 1, so left(x,3) becomes substr(x,1,3).
            out = lite ? "substr(" + a[0] + ",1," + a[1] + ")" : "left(" + a[0] + "," + a[1] + ")";
            return true;
        }
        if (name == "year" || name == "month" || name == "day") {
            const QStringList a = args(open, close);
            if (a.size() != 1) return false;
            if (lite) {
                const char* f = name == "year" ? "%Y" : name == "month" ? "%m" : "%d";
                // The stored day number plus the offset is a Julian day that strftime accepts.
                // month(date_op) becomes CAST(strftime('%m', (date_op) + 2415018.5) AS INTEGER).
                out = QStringLiteral("CAST(strftime('%1', (%2) + 2415018.5) AS INTEGER)").arg(f, a[0]);
            } else {
                out = "CAST(EXTRACT(" + name.toUpper() + " FROM (" + a[0] + ")) AS INTEGER)";
            }
            return true;
        }
        return false;
    }
};

} // namespace

QString translateSql(const QString& sql, EngineKind kind)
{
    const QVector<Token> tokens = tokenize(sql);
    // tokens is a named local so the Translator's reference stays valid for the whole translation.
    return Translator(tokens, kind).range(0, tokens.size());
}

} // namespace tomelia
