#include "window/check_page.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "core/texts.h"
#include "window/check_rows_model.h"
#include "window/log_font.h"

namespace window {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A digest's digits with the one at `marked` standing out by more than its
// colour: bold and underlined on a light ground.
QString DigitsHtml(const std::string& hex, int marked) {
  QString html;
  for (int i = 0; i < static_cast<int>(hex.size()); ++i) {
    const QChar digit = QLatin1Char(hex[static_cast<std::size_t>(i)]);
    if (i == marked) {
      html += QStringLiteral(
                  "<span style=\"background-color:#ffd54f; font-weight:bold; "
                  "text-decoration:underline\">") +
              digit + QStringLiteral("</span>");
    } else {
      html += digit;
    }
  }
  return html;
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
      CVerdict(Control<QLabel>(page, "CVerdict")),
      CDigests(Control<QLabel>(page, "CDigests")),
      CListSelect(Control<QPushButton>(page, "CListSelect")),
      CStop(Control<QPushButton>(page, "CStop")),
      CSave(Control<QPushButton>(page, "CSave")),
      CTable(Control<QTableView>(page, "CTable")),
      CSummary(Control<QLabel>(page, "CSummary")),
      Model(new TCheckRowsModel(this)) {
  // The two digests stand one above the other, digit under digit, as the log's
  // paths and digests do.
  CDigests->setFont(LogFont(12));
  QFont large = CVerdict->font();
  large.setPixelSize(24);
  large.setBold(true);
  CVerdict->setFont(large);
  // The field's problem in the colour of a mismatch.
  CExpectedProblem->setStyleSheet(
      QStringLiteral("color:%1").arg(ResultQColor(core::TCheckResult::Mismatch).name()));

  CTable->setModel(Model);
  CTable->verticalHeader()->hide();
  // Fixed row heights: the view then never measures 100,000 rows.
  CTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  CTable->verticalHeader()->setDefaultSectionSize(CTable->fontMetrics().height() + 4);
  QHeaderView* header = CTable->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->resizeSection(TCheckRowsModel::ResultColumn, 76);
  header->resizeSection(TCheckRowsModel::NameColumn, 160);
  header->setStretchLastSection(true);
  CTable->setTextElideMode(Qt::ElideMiddle);
}

TCheckPage::~TCheckPage() = default;

void TCheckPage::ClearVerdict() {
  CVerdict->clear();
  CVerdict->setAccessibleDescription(QString());
  CDigests->clear();
}

void TCheckPage::ShowExpectedProblem(const std::string& problem) {
  const QString text = FromUtf8(problem);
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
  CVerdict->setText(ResultText(verdict.Result));
  QPalette palette = CVerdict->palette();
  palette.setColor(QPalette::WindowText, ResultQColor(verdict.Result));
  CVerdict->setPalette(palette);
  const QString description = FromUtf8(core::VerdictDescription(verdict));
  CVerdict->setAccessibleDescription(description);
  CVerdict->setToolTip(description);

  const QString expected = FromUtf8(core::texts::ExpectedLabel) + QStringLiteral("&nbsp;") +
                           DigitsHtml(verdict.Expected, verdict.FirstDifference);
  QString computed = FromUtf8(core::texts::ComputedLabel) + QStringLiteral("&nbsp;");
  if (verdict.Computed.empty()) {
    computed += FromUtf8(verdict.Reason).toHtmlEscaped();
  } else {
    computed += DigitsHtml(verdict.Computed, verdict.FirstDifference);
  }
  CDigests->setText(expected + QStringLiteral("<br>") + computed);
  CDigests->setToolTip(description);
}

void TCheckPage::ClearRows() {
  Model->Clear();
  CSummary->clear();
}

void TCheckPage::AddRows(std::span<const core::TCheckRow> rows) {
  Model->Append(rows);
}

void TCheckPage::ShowSummary(const std::string& summary) {
  CSummary->setText(FromUtf8(summary));
}

}  // namespace window
