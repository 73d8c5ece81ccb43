/*
 * Draws a clock as a row of fixed-size glyph cells copied from one of two pre-rendered pixmap
 * strips, green or amber, chosen by setStype. A 400 ms timer calls tick, which feeds the current
 * time to setText; setText changes the fixed size and schedules a repaint only when the text
 * differs. paintEvent finds each character in glyphOrder and copies that cell of the chosen strip.
 */
#include "app/TQVClock32.h"
#include <QPainter>
#include <QTime>
#include <QTimer>

namespace tomelia {

namespace {
// Our own glyph strips: lit segments on a dark ground, green (QVCLOCK1) or amber (QVCLOCK2).
QPixmap makeStrip(const QColor& lit, const QColor& ground)
{
    const QString order = TQVClock32::glyphOrder();
    // Character i of glyphOrder is drawn in the cell at x = i * kGlyphW; paintEvent reads the
    // strip with the same layout, so both must use one order.
    QPixmap strip(TQVClock32::kGlyphW * order.size(), TQVClock32::kGlyphH);
    strip.fill(ground);
    QPainter p(&strip);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(lit);
    for (int i = 0; i < order.size(); ++i)
        p.drawText(QRect(i * TQVClock32::kGlyphW, 0, TQVClock32::kGlyphW, TQVClock32::kGlyphH), Qt::AlignCenter,
                   QString(order[i]));
    return strip;
}
}

TQVClock32::TQVClock32(QWidget* parent) : QWidget(parent)
{
    setObjectName("TQVClock32");
    m_strips[0] = makeStrip(QColor(0, 255, 64), Qt::black);
    m_strips[1] = makeStrip(QColor(255, 176, 0), Qt::black);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TQVClock32::tick);
    timer->start(400);
    tick();
}

void TQVClock32::setStype(int s)
{
    // Only 0 and 1 index m_strips; other values leave the style as it was.
    if (s < 0 || s > 1) return;
    m_stype = s;
    update();
}

void TQVClock32::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    const QRect before = geometry();
    setFixedSize(sizeHint());
    // Right-aligned in its frame: keep the right edge where it was.
    if (before.isValid() && (parentWidget() && layoutDirection() == Qt::RightToLeft))
        move(before.right() - width() + 1, y());
    update();
}

QSize TQVClock32::sizeHint() const { return QSize(qMax(1, int(m_text.size())) * kGlyphW, kGlyphH); }

void TQVClock32::tick() { setText(QTime::currentTime().toString("hh:mm:ss").left(8)); }

void TQVClock32::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QString order = glyphOrder();
    for (int i = 0; i < m_text.size(); ++i) {
        const int g = order.indexOf(m_text[i]);
        if (g < 0) continue;   // a character outside the strip leaves its cell blank
        p.drawPixmap(i * kGlyphW, 0, m_strips[m_stype], g * kGlyphW, 0, kGlyphW, kGlyphH);
    }
}

} // namespace tomelia
