#include "front/desktop/chart_widget.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "app/save_peaks_command.h"
#include "app/window_commands.h"
#include "front/canvas/painter_canvas.h"
#include "front/desktop/chart_minimum_size.h"

namespace pellum {

ChartWidget::ChartWidget(AppState& state, std::ostream& trace, QWidget* parent)
    : QWidget(parent), state_(state), trace_(trace) {
  setObjectName(QStringLiteral("chart"));
  // The chart clears its whole area itself, white, before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ChartWidget::minimumSizeHint() const {
  return MinimumChartSize(fontMetrics());
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PainterCanvas canvas(painter, size());
  HandlePaint(state_, canvas, trace_);
  // Whoever follows the trace sees each paint as it happens, also through a pipe.
  trace_.flush();
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  HandleResize(state_, event->size().width(), event->size().height());
  // The mapping depends on the whole area, so every pixel changes with its size.
  update();
}

bool ChartWidget::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  // The texts measured as the paint measures them, on an image of the widget's resolution.
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
  QPainter painter(&image);
  painter.setFont(font());
  PainterCanvas canvas(painter, size());
  const std::string tip = ProfileTipAt(state_, canvas, help->pos().x(), help->pos().y());
  if (tip.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
  return true;
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
  if (state_.chartView != ChartView::Profile || !FilmViewIsCurrent(state_) ||
      event->angleDelta().y() == 0) {
    QWidget::wheelEvent(event);
    return;
  }
  MoveProfileView(state_.film, state_.coefficients,
                  event->angleDelta().y() > 0 ? ProfileMove::ZoomIn : ProfileMove::ZoomOut);
  update();
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  dragX_ = static_cast<int>(event->position().x());
  QWidget::mousePressEvent(event);
}

// The profile follows the pointer: a drag across the plot's width moves it by the range
// shown (the plot is the widget less its margins, so a little faster than the pointer).
void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  if (!(event->buttons() & Qt::LeftButton) || state_.chartView != ChartView::Profile ||
      !FilmViewIsCurrent(state_) || width() <= 0) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const ProfileRange shown =
      ShownProfileRange(ProfileChartDataOf(state_.film, state_.coefficients));
  MoveProfileView(state_.film, state_.coefficients, ProfileMove::PanBy,
                  (dragX_ - x) * (shown.to - shown.from) / width());
  dragX_ = x;
  update();
}

}  // namespace pellum
