#include "front/desktop/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/calibration_record_commands.h"
#include "app/window_commands.h"
#include "front/desktop/chart_minimum_size.h"
#include "front/desktop/program_icon.h"
#include "ui/user_texts.h"

namespace pellum {

MainWindow::MainWindow(std::string folderSettingPath, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowIcon(ProgramIcon());
  state_.folderSettingPath = std::move(folderSettingPath);
  // The model rule and the reference are kept beside the last folder.
  if (!state_.folderSettingPath.empty()) {
    state_.modelSettingPath = (std::filesystem::path(state_.folderSettingPath).parent_path() /
                               std::string(texts::kModelSettingName))
                                  .string();
    state_.referenceSettingPath = (std::filesystem::path(state_.folderSettingPath).parent_path() /
                                   std::string(texts::kReferenceSettingName))
                                      .string();
    state_.cellSettingPath = (std::filesystem::path(state_.folderSettingPath).parent_path() /
                              std::string(texts::kCellSettingName))
                                 .string();
  }
  // The trace lines of every paint go to standard output, where a user following a
  // calibration reads them.
  chart_ = new ChartWidget(state_, std::cout, this);
  setCentralWidget(chart_);
  // Made now, so that the window's size and minimum count it from the start. The status
  // line is a label of its own: the bar's messages go as soon as a menu opens. Its text,
  // however long, never widens the window.
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  status_ = new QLabel(statusBar());
  status_->setObjectName(QStringLiteral("statusText"));
  status_->setTextFormat(Qt::PlainText);
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(status_, 1);
  platform_ = std::make_unique<QtPlatform>(*this, *chart_, *status_);
  // The panel shows the calibration the chart shows from the moment of the fit.
  platform_->OnCalibrationChanged([this] { ShowCalibration(); });

  panel_ = new QualityPanel(this);

  // The shortcuts are added to the menu's items, whose Alt letters stay as they are.
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  AddCommand(file, QStringLiteral("&Open"), IDM_OPEN, QKeySequence::Open);
  AddCommand(file, QStringLiteral("Save Chart &As..."), MenuCommand::SaveChart,
             QKeySequence(Qt::CTRL | Qt::Key_S));
  saveCalibration_ =
      AddCommand(file, QStringLiteral("Save &Calibration..."), MenuCommand::SaveCalibration);
  exportCif_ = AddCommand(file, QStringLiteral("Export C&IF..."), MenuCommand::ExportCif);
  savePeaks_ = AddCommand(file, QStringLiteral("Save &Peaks As..."), MenuCommand::SavePeaks);
  AddCommand(file, QStringLiteral("&Exit"), IDM_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q));
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  copyCalibration_ =
      AddCommand(edit, QStringLiteral("&Copy Calibration"), MenuCommand::CopyCalibration);
  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  auto* charts = new QActionGroup(this);
  calibrationChart_ =
      AddCommand(view, QStringLiteral("Ca&libration Chart"), MenuCommand::ShowCalibrationChart,
                 QKeySequence(Qt::CTRL | Qt::Key_1));
  correctionChart_ =
      AddCommand(view, QStringLiteral("C&orrection Chart"), MenuCommand::ShowCorrectionChart,
                 QKeySequence(Qt::CTRL | Qt::Key_2));
  profileChart_ = AddCommand(view, QStringLiteral("&Profile"), MenuCommand::ShowProfileChart,
                             QKeySequence(Qt::CTRL | Qt::Key_3));
  for (QAction* chart : {calibrationChart_, correctionChart_, profileChart_}) {
    chart->setCheckable(true);
    charts->addAction(chart);
  }
  // The cell's lines on the correction chart, live while there is a cell.
  cellResiduals_ =
      AddCommand(view, QStringLiteral("Cell &Residuals"), MenuCommand::ShowCellResiduals);
  cellResiduals_->setCheckable(true);
  // The profile's zoom and pan, live only while it is shown: the arrows stay the panel's
  // otherwise.
  view->addSeparator();
  const struct {
    const char* text;
    MenuCommand command;
    QKeySequence key;
  } moves[] = {
      {"Zoom &In", MenuCommand::ProfileZoomIn, QKeySequence(Qt::Key_Plus)},
      {"Zoom O&ut", MenuCommand::ProfileZoomOut, QKeySequence(Qt::Key_Minus)},
      {"Pan Le&ft", MenuCommand::ProfilePanLeft, QKeySequence(Qt::Key_Left)},
      {"Pan Ri&ght", MenuCommand::ProfilePanRight, QKeySequence(Qt::Key_Right)},
      {"&Whole Profile", MenuCommand::ProfileWhole, QKeySequence(Qt::Key_Home)},
  };
  for (const auto& move : moves)
    profileMoves_.push_back(AddCommand(view, QString::fromUtf8(move.text), move.command, move.key));
  view->addSeparator();
  QAction* togglePanel = panel_->toggleViewAction();
  togglePanel->setText(QStringLiteral("&Calibration Panel"));
  view->addAction(togglePanel);
  QMenu* fit = menuBar()->addMenu(QStringLiteral("F&it"));
  auto* models = new QActionGroup(this);
  const struct {
    const char* text;
    ModelRule rule;
  } modelItems[] = {
      {"&Smaller Chi-Square (the report's rule)", ModelRule::ChiSquare},
      {"Straight &Line", ModelRule::Line},
      {"&Quadratic", ModelRule::Quadratic},
      {"Quadratic Only If a3 Is Si&gnificant (95 %)", ModelRule::Significant},
  };
  for (const auto& item : modelItems) {
    QAction* model = AddCommand(fit, QString::fromUtf8(item.text), ModelCommandOf(item.rule));
    model->setCheckable(true);
    models->addAction(model);
    modelActions_.push_back({model, item.rule});
  }
  fit->addSeparator();
  refineCell_ = AddCommand(fit, QStringLiteral("Refine &Cell..."), MenuCommand::RefineCell);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  AddCommand(help, QStringLiteral("&About Pellum..."), IDM_ABOUT, QKeySequence(Qt::Key_F1));

  // Placed once the menus are made: the menu bar's height counts.
  PlacePanel();
  connect(panel_, &QDockWidget::dockLocationChanged, this, [this] { KeepOnScreen(); });
  connect(panel_, &QDockWidget::visibilityChanged, this, [this] { KeepOnScreen(); });
  HandleCreate(state_, *platform_);
  ShowCalibration();
}

MainWindow::~MainWindow() {
  panel_->disconnect(this);
}

std::string MainWindow::DefaultFolderSettingPath() {
  // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored. Taken as it is, the
  // setting would be written into whatever folder the program was started from.
  if (const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
      !xdg.isEmpty() && QDir::isRelativePath(xdg))
    qunsetenv("XDG_CONFIG_HOME");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty())
    return {};
  return QFile::encodeName(
             folder + QLatin1Char('/') +
             QString::fromUtf8(texts::kFolderSettingName.data(),
                               static_cast<qsizetype>(texts::kFolderSettingName.size())))
      .toStdString();
}

// The chart's texts need about three parts width to two of height: its coefficients stand to
// the right of the plot. The panel goes beside the chart where the screen leaves room for
// both at the chart's own size, and below it where not, so the chart keeps its width. The
// window is never smaller than the chart's minimum with the panel (FitChartMinimum), and
// never opens larger than the screen.
void MainWindow::PlacePanel() {
  const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  // The window manager's frame (a title bar, borders) is not known before the window is
  // shown, yet it takes its room from the screen too: a title bar's height and a few pixels
  // are kept free for it, so that the whole window stays on the screen.
  const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
  screenRoom_ = screen()->availableGeometry().size() - QSize(8, frame);
  const QSize room = screenRoom_ * 9 / 10;
  ownChart_ = MinimumChartSize(chart_->fontMetrics());
  // On a screen too small for the chart's own minimum (a small screen at twice the
  // density), the chart may be smaller: it then draws itself shrunk, every text whole.
  const QSize chart = chart_->sizeHint().boundedTo(room).expandedTo(
      ownChart_.boundedTo(QSize(screenRoom_.width(), screenRoom_.height() - bars)));
  const QSize panel = panel_->sizeHint();
  QSize wanted(chart.width() + panel.width(), chart.height() + bars);
  if (wanted.width() <= room.width()) {
    addDockWidget(Qt::RightDockWidgetArea, panel_);
  } else {
    addDockWidget(Qt::BottomDockWidgetArea, panel_);
    wanted = QSize(chart.width(), chart.height() + bars + panel.height());
    // No room below either: the panel waits in the View menu.
    if (ownChart_.height() + bars + panel_->minimumSizeHint().height() > screenRoom_.height())
      panel_->hide();
  }
  FitChartMinimum();
  resize(wanted.boundedTo(room).expandedTo(minimumSizeHint()).boundedTo(screenRoom_));
  // The chart opens at its own size where the window holds it; the panel has the rest.
  const bool below = dockWidgetArea(panel_) == Qt::BottomDockWidgetArea;
  const QSize left = size() - QSize(0, bars) - chart;
  resizeDocks({panel_}, {std::max(below ? left.height() : left.width(), 1)},
              below ? Qt::Vertical : Qt::Horizontal);
}

// The chart's minimum leaves room on the screen for the bars and for the panel at its own
// minimum, shown or not, so that showing it from the View menu never pushes the window
// past the screen. While the panel is shown, the chart gives it a quarter of that minimum
// along the side they share, so that the edge between them moves; the chart draws itself
// shrunk below its own minimum, every text whole.
void MainWindow::FitChartMinimum() {
  const bool below = dockWidgetArea(panel_) == Qt::BottomDockWidgetArea ||
                     dockWidgetArea(panel_) == Qt::TopDockWidgetArea;
  const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
  const QSize panel = panel_->minimumSizeHint() + QSize(separator, separator);
  QSize most(screenRoom_.width(), screenRoom_.height() - bars);
  if (below)
    most.rheight() -= panel.height();
  else
    most.rwidth() -= panel.width();
  QSize least = ownChart_.boundedTo(most);
  if (panel_->isVisibleTo(this)) {
    if (below)
      least.rheight() -= least.height() / 4;
    else
      least.rwidth() -= least.width() / 4;
  }
  chart_->setMinimumSize(least.expandedTo(QSize(1, 1)));
  // What the bars take beyond their hints comes off the chart's minimum too.
  const QSize over = minimumSizeHint() - screenRoom_;
  chart_->setMinimumSize(std::max(1, chart_->minimumWidth() - std::max(0, over.width())),
                         std::max(1, chart_->minimumHeight() - std::max(0, over.height())));
}

// A panel brought back from the View menu, or moved to another side, takes its room from
// the chart, never from the screen beyond the window.
void MainWindow::KeepOnScreen() {
  FitChartMinimum();
  const QSize fitted = size().boundedTo(screenRoom_).expandedTo(minimumSizeHint());
  if (fitted != size())
    resize(fitted);
}

void MainWindow::ShowCalibration() {
  panel_->ShowSummary(PanelSummary(state_));
  calibrationChart_->setChecked(state_.chartView == ChartView::Calibration);
  correctionChart_->setChecked(state_.chartView == ChartView::Correction);
  profileChart_->setChecked(state_.chartView == ChartView::Profile);
  cellResiduals_->setEnabled(state_.cell.has_value());
  cellResiduals_->setChecked(state_.cell.has_value() && state_.cellResidualsShown);
  for (QAction* move : profileMoves_)
    move->setEnabled(state_.chartView == ChartView::Profile);
  for (const auto& [action, rule] : modelActions_)
    action->setChecked(state_.modelRule == rule);
  saveCalibration_->setEnabled(state_.calibrated);
  exportCif_->setEnabled(state_.calibrated);
  savePeaks_->setEnabled(state_.calibrated);
  copyCalibration_->setEnabled(state_.calibrated);
  refineCell_->setEnabled(state_.calibrated);
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, MenuCommand command,
                                const QKeySequence& shortcut) {
  QAction* action = menu->addAction(text);
  action->setData(static_cast<int>(command));
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, [this, command] { Command(command); });
  return action;
}

void MainWindow::Command(MenuCommand command) {
  HandleCommand(state_, *platform_, command, std::cout);
  ShowCalibration();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized())
    return;
  // A window manager that minimises a dialog takes its whole group with it, this window too,
  // and shows no way back where it has no task bar. While a modal dialog waits for its
  // answer, both come back at once: the dialog cannot be set aside.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr)
    return;
  QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(modal)] {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (modal) {
      modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
      modal->show();
      modal->raise();
      modal->activateWindow();
    }
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  HandleDestroy(state_);
  event->accept();
}

}  // namespace pellum
