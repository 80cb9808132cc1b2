// The window's check page: one file against an expected digest, a checksum
// list checked name by name, and this run's digests saved as a list. It draws
// what core::TCheckCommands report on the page's controls from the form;
// what those controls do is the form model's.
#pragma once

#include <QObject>
#include <span>
#include <string>

#include "core/check_commands.h"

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
  QLabel* CVerdict;
  QLabel* CDigests;
  QPushButton* CListSelect;
  QPushButton* CStop;
  QPushButton* CSave;
  QTableView* CTable;
  QLabel* CSummary;

  const TCheckRowsModel& Rows() const { return *Model; }

  // Empties the verdict and the digests beside it.
  void ClearVerdict();

  void ShowExpectedProblem(const std::string& problem) override;
  void SetPath(const std::string& path) override;
  void ShowVerdict(const core::TVerdict& verdict) override;
  void ClearRows() override;
  void AddRows(std::span<const core::TCheckRow> rows) override;
  void ShowSummary(const std::string& summary) override;

 private:
  TCheckRowsModel* Model;
};

}  // namespace window
