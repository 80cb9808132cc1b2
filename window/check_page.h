// The window's check page: one file against an expected digest, a checksum
// list checked name by name, and this run's digests saved as a list. It draws
// what core::TCheckCommands report on the page's controls from the form;
// what those controls do is the form model's.
#pragma once

#include <QObject>
#include <cstddef>
#include <string>
#include <vector>

#include "core/check_display.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;
class TCheckRowsModel;

namespace window {

class TCheckPage : public QObject, public core::TCheckDisplay {
  Q_OBJECT

 public:
  // `page` holds the controls named in the form.
  explicit TCheckPage(QWidget* page);
  ~TCheckPage() override;

  QWidget* Page;
  QLineEdit* CExpected;
  QLabel* CExpectedProblem;
  QLineEdit* CEdit;
  QPushButton* CSelect;
  QPushButton* CVerify;
  QProgressBar* CProgress;
  QLabel* CStatus;
  QLabel* CVerdict;
  QLabel* CDigests;
  QPushButton* CListSelect;
  QPushButton* CStop;
  QPushButton* CSave;
  QTableView* CTable;
  QCheckBox* CProblemsOnly;
  QLabel* CSummary;

  const TCheckRowsModel& Rows() const { return *Model; }

  // The table's selected rows, as places among those shown.
  std::vector<std::size_t> SelectedRows() const;
  void ClearSelectedRows();

  void ShowExpectedNote(const std::string& note, core::TNoteKind kind) override;
  void SetPath(const std::string& path) override;
  void ShowVerdict(const core::TVerdict& verdict) override;
  // Empties the verdict and the digests beside it.
  void ClearVerdict() override;
  void ShowRows(const core::TCheckTable& table, core::TRowsChange change) override;
  void ShowSummary(const std::string& summary) override;
  void ShowStatus(const std::string& status) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCheckRowsModel* Model;
};

}  // namespace window
