#include "window/check_page.h"

#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include "window/accessible_roles.h"
#include "window/check_rows_model.h"
#include "window/log_font.h"

namespace window {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The digests' type, in pixels at 96 dpi: the log's, as MD5's lines beside
// the heading have always had it.
constexpr int DigitPixels = 12;

// A digest's digits with the one at `marked` standing out by more than its
// colour: bold and underlined on a light ground. A cut digest's ellipsis is
// one character, as core counts them.
QString DigitsHtml(const std::string& hex, int marked) {
  const core::TColour ground = core::MarkedDigitGround;
  const QString markedStyle =
      QStringLiteral(
          "<span style=\"background-color:%1; font-weight:bold; text-decoration:underline\">")
          .arg(QColor(ground.Red, ground.Green, ground.Blue).name());
  const QString digits = FromUtf8(hex);
  QString html;
  for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
    if (i == marked) {
      html += markedStyle + digits[i] + QStringLiteral("</span>");
    } else {
      html += digits[i];
    }
  }
  return html;
}

// A line beside the verdict as the label draws it, its label a space apart.
QString LineHtml(const core::TVerdictLine& line, const QFontMetrics& metrics, int width) {
  QString html = line.Label.empty() ? QString() : FromUtf8(line.Label) + QStringLiteral("&nbsp;");
  switch (line.Kind) {
    case core::TVerdictLine::TKind::Name:
      html += metrics
                  .elidedText(QFile::decodeName(QByteArray::fromStdString(line.Text)),
                              Qt::ElideMiddle, width)
                  .toHtmlEscaped();
      break;
    case core::TVerdictLine::TKind::Digits:
      html += DigitsHtml(line.Text, line.Marked);
      break;
    case core::TVerdictLine::TKind::Reason:
      html += FromUtf8(line.Text).toHtmlEscaped();
      break;
  }
  return html;
}

QFont Sized(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

QRect Rect(const core::form::TRect& rect) {
  return {rect.X, rect.Y, rect.Width, rect.Height};
}

template <class T>
T* Control(QWidget* page, const char* name) {
  return page->findChild<T*>(QLatin1String(name));
}

}  // namespace

TCheckPage::TCheckPage(QWidget* page)
    : QObject(page),
      Page(page),
      CExpected(Control<QLineEdit>(page, "CExpected")),
      CExpectedProblem(Control<QLabel>(page, "CExpectedProblem")),
      CEdit(Control<QLineEdit>(page, "CEdit")),
      CSelect(Control<QPushButton>(page, "CSelect")),
      CVerify(Control<QPushButton>(page, "CVerify")),
      CProgress(Control<QProgressBar>(page, "CProgress")),
      CStatus(Control<QLabel>(page, "CStatus")),
      CVerdict(Control<QLabel>(page, "CVerdict")),
      CDigests(Control<QLabel>(page, "CDigests")),
      CListSelect(Control<QPushButton>(page, "CListSelect")),
      CStop(Control<QPushButton>(page, "CStop")),
      CSave(Control<QPushButton>(page, "CSave")),
      CTable(Control<QTableView>(page, "CTable")),
      CProblemsOnly(Control<QCheckBox>(page, "CProblemsOnly")),
      CSummary(Control<QLabel>(page, "CSummary")),
      Model(new TCheckRowsModel(this)) {
  // The two digests stand one above the other, digit under digit, as the log's
  // paths and digests do.
  CDigests->setFont(LogFont(12));
  QFont large = CVerdict->font();
  large.setPixelSize(core::VerdictPixels);
  large.setBold(true);
  CVerdict->setFont(large);
  ShowExpectedNote({}, core::TNoteKind::Problem);

  CTable->setModel(Model);
  CTable->verticalHeader()->hide();
  // Fixed row heights: the view then never measures 100,000 rows.
  CTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  CTable->verticalHeader()->setDefaultSectionSize(CTable->fontMetrics().height() + 4);
  QHeaderView* header = CTable->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Every column but the last as wide as core has it; the last takes the rest.
  for (std::size_t column = 0; column + 1 < core::CheckColumnCount; ++column) {
    header->resizeSection(static_cast<int>(column), core::CheckColumns[column].Width);
  }
  header->setStretchLastSection(true);
  // A click of a heading sorts; the order itself is the form model's.
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  CTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A status that does not fit is cut in its middle, where a long name is.
  CStatus->setTextFormat(Qt::PlainText);
  CTable->setTextElideMode(Qt::ElideMiddle);
}

TCheckPage::~TCheckPage() = default;

void TCheckPage::ClearVerdict() {
  CVerdict->clear();
  CVerdict->setAccessibleDescription(QString());
  CDigests->clear();
}

void TCheckPage::ShowExpectedNote(const std::string& note, core::TNoteKind kind) {
  const core::TColour colour = core::NoteColour(kind);
  QPalette palette = CExpectedProblem->palette();
  palette.setColor(QPalette::WindowText, QColor(colour.Red, colour.Green, colour.Blue));
  CExpectedProblem->setPalette(palette);
  const QString text = FromUtf8(note);
  CExpectedProblem->setText(text);
  CExpectedProblem->setToolTip(text);
  CExpected->setAccessibleDescription(text);
}

void TCheckPage::SetPath(const std::string& path) {
  const QString text = QFile::decodeName(QByteArray::fromStdString(path));
  if (CEdit->text() != text) {
    CEdit->setText(text);
  }
}

void TCheckPage::ShowVerdict(const core::TVerdict& verdict) {
  const core::TVerdictLooks looks = core::VerdictLooks(verdict);
  if (verdict.SecondPath.empty()) {
    // Within the verdict's room only: the pair's arrangement has its own.
    const core::TVerdictSplit split = core::VerdictSplit(looks);
    CVerdict->setGeometry(Rect(split.Heading));
    CDigests->setGeometry(Rect(split.Lines));
  }
  CVerdict->setFont(Sized(CVerdict->font(), looks.HeadingPixels));
  CVerdict->setText(FromUtf8(looks.Heading));
  QPalette palette = CVerdict->palette();
  palette.setColor(QPalette::WindowText,
                   QColor(looks.Colour.Red, looks.Colour.Green, looks.Colour.Blue));
  CVerdict->setPalette(palette);
  const QString description = FromUtf8(core::VerdictDescription(verdict));
  CVerdict->setAccessibleDescription(description);
  CVerdict->setToolTip(description);

  const int width = CDigests->contentsRect().width();
  const int height = CDigests->contentsRect().height();
  // A line measured as the label lays its rich text out, marked digit and
  // all, each line as high as this one.
  const auto fits = [&](int pixels, const core::TVerdictLine& line) {
    const QFont font = Sized(CDigests->font(), pixels);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(LineHtml(line, QFontMetrics(font), width));
    return document.idealWidth() <= width &&
           document.size().height() * static_cast<qreal>(looks.Lines.size()) <= height;
  };
  const core::TFittedLines fitted =
      looks.Wide ? core::FitVerdictLines(looks.Lines, DigitPixels, core::SmallestDigitPixels, fits)
                 : core::TFittedLines{DigitPixels, looks.Lines};
  CDigests->setFont(Sized(CDigests->font(), fitted.Pixels));
  const QFontMetrics metrics(CDigests->font());
  QStringList lines;
  for (const core::TVerdictLine& line : fitted.Lines) {
    lines.append(LineHtml(line, metrics, width));
  }
  CDigests->setText(lines.join(QStringLiteral("<br>")));
  CDigests->setToolTip(description);
  if (verdict.SecondPath.empty()) {
    AnnounceVerdict(CVerdict);
  }
}

void TCheckPage::ShowRows(const core::TCheckTable& table, core::TRowsChange change) {
  Model->Show(table, change);
  QHeaderView* header = CTable->horizontalHeader();
  if (const std::optional<core::TCheckSort> sort = table.Sort()) {
    header->setSortIndicator(static_cast<int>(sort->Column),
                             sort->Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
  } else {
    header->setSortIndicatorShown(false);
  }
}

std::vector<std::size_t> TCheckPage::SelectedRows() const {
  // By the selection's ranges: selectedRows() asks each of a million rows
  // whether all its columns are selected, which holds the window for a
  // second. A row of a range is selected whole, as the table selects rows.
  std::vector<std::size_t> rows;
  for (const QItemSelectionRange& range : CTable->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      rows.push_back(static_cast<std::size_t>(row));
    }
  }
  return rows;
}

void TCheckPage::ClearSelectedRows() {
  CTable->clearSelection();
}

void TCheckPage::ShowSummary(const std::string& summary) {
  CSummary->setText(FromUtf8(summary));
}

void TCheckPage::ShowStatus(const std::string& status) {
  const QString text = FromUtf8(status);
  CStatus->setToolTip(text);
  CStatus->setText(CStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, CStatus->width()));
}

}  // namespace window
