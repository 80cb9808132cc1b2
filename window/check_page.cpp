#include "window/check_page.h"

#include <QCheckBox>
#include <QColor>
#include <QEvent>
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
  // What the label leaves of the line's width.
  const int rest =
      width - (line.Label.empty() ? 0 : metrics.horizontalAdvance(FromUtf8(line.Label) + u' '));
  switch (line.Kind) {
    case core::TVerdictLine::TKind::Name:
      html += metrics
                  .elidedText(QFile::decodeName(QByteArray::fromStdString(line.Text)),
                              Qt::ElideMiddle, rest)
                  .toHtmlEscaped();
      break;
    case core::TVerdictLine::TKind::Digits:
      html += DigitsHtml(line.Text, line.Marked);
      break;
    case core::TVerdictLine::TKind::Reason:
      html += metrics.elidedText(FromUtf8(line.Text), Qt::ElideRight, rest).toHtmlEscaped();
      break;
    case core::TVerdictLine::TKind::Words:
      html += FromUtf8(line.Text).toHtmlEscaped();
      break;
  }
  return html;
}

QFont Sized(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

// The smallest type a verdict's heading is drawn in, in pixels at 96 dpi,
// where its own does not fit its room's width.
constexpr int SmallestHeadingPixels = 12;

// A label's text as it shows it: whole, on two lines where its height holds
// two and one is too short, broken after the last comma at which the first
// fits, so that no count is parted from its word (else the last blank); else
// on its one line cut at its end.
QString Fitted(const QLabel& label, const QString& text) {
  const QFontMetrics metrics(label.font());
  const QRect room = label.contentsRect();
  if (metrics.horizontalAdvance(text) <= room.width()) {
    return text;
  }
  if (room.height() >= 2 * metrics.lineSpacing()) {
    for (const QChar gap : {QChar(u'，'), QChar(u' ')}) {
      for (qsizetype at = text.size() - 1; at > 0; --at) {
        if (text[at] == gap && metrics.horizontalAdvance(text.left(at + 1)) <= room.width()) {
          return text.left(at + 1) + u'\n' + text.mid(at + 1);
        }
      }
    }
    return text;
  }
  return metrics.elidedText(text, Qt::ElideRight, room.width());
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
  // The summary has two lines under the status line while a list takes the
  // verdict's room, one beside the switch else; it is fitted again whenever
  // its room changes. The note under the field has one line.
  for (QLabel* label : {CSummary, CExpectedProblem}) {
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(this);
  }
}

bool TCheckPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == CSummary) {
      // Beside the switch its lines stand level with it, one or two; under
      // the status line they begin at the top of their room.
      const QRect room = CSummary->geometry();
      const bool besideSwitch = room.contains(room.x(), CProblemsOnly->geometry().center().y());
      CSummary->setAlignment(Qt::AlignLeft | (besideSwitch ? Qt::AlignVCenter : Qt::AlignTop));
      CSummary->setText(Fitted(*CSummary, CSummary->toolTip()));
    } else if (watched == CExpectedProblem) {
      CExpectedProblem->setText(Fitted(*CExpectedProblem, CExpectedProblem->toolTip()));
    }
  }
  return QObject::eventFilter(watched, event);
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
  // Cut where it does not fit its one line, whole in its tip.
  const QString text = FromUtf8(note);
  CExpectedProblem->setToolTip(text);
  CExpectedProblem->setText(Fitted(*CExpectedProblem, text));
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
  // The heading in its type where it fits the room's width, else in the
  // largest that does: a glyph cut off would read as another.
  const QString heading = FromUtf8(looks.Heading);
  int headingPixels = looks.HeadingPixels;
  while (headingPixels > SmallestHeadingPixels &&
         QFontMetrics(Sized(CVerdict->font(), headingPixels)).horizontalAdvance(heading) >
             CVerdict->contentsRect().width()) {
    --headingPixels;
  }
  CVerdict->setFont(Sized(CVerdict->font(), headingPixels));
  CVerdict->setText(heading);
  QPalette palette = CVerdict->palette();
  palette.setColor(QPalette::WindowText,
                   QColor(looks.Colour.Red, looks.Colour.Green, looks.Colour.Blue));
  CVerdict->setPalette(palette);
  const QString description = FromUtf8(core::VerdictDescription(verdict));
  CVerdict->setAccessibleDescription(description);
  CVerdict->setToolTip(description);

  const int width = CDigests->contentsRect().width();
  const int height = CDigests->contentsRect().height();
  // A line's words wrap over the room; digits and names keep to their lines.
  CDigests->setWordWrap(!looks.Lines.empty() &&
                        looks.Lines.front().Kind == core::TVerdictLine::TKind::Words);
  // A line measured as the label lays its rich text out, marked digit and
  // all, each line as high as this one.
  const auto fits = [&](int pixels, const core::TVerdictLine& line) {
    const QFont font = Sized(CDigests->font(), pixels);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    if (line.Kind == core::TVerdictLine::TKind::Words) {
      document.setTextWidth(width);
    }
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
  AnnounceVerdict(CVerdict);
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
  // The label is named for what it holds; the counts themselves are its
  // description, for a screen reader, and its tip, whole where it is cut.
  const QString text = FromUtf8(summary);
  CSummary->setToolTip(text);
  CSummary->setAccessibleDescription(text);
  CSummary->setText(Fitted(*CSummary, text));
}

void TCheckPage::ShowStatus(const std::string& status) {
  const QString text = FromUtf8(status);
  CStatus->setToolTip(text);
  CStatus->setText(CStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, CStatus->width()));
}

}  // namespace window
