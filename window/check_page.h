// The window's check page: one file against an expected digest, a checksum
// list checked name by name, and this run's digests saved as a list. A view of
// core::TCheckCommands on the page's controls from the form.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/check_commands.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;
class TCheckRowsModel;
class TOpenDialog;
class TSaveDialog;

class TCheckPage : public QObject, public core::TCheckView {
  Q_OBJECT

 public:
  // `page` holds the controls named in the form; `view` is the window.
  TCheckPage(QWidget* page, core::TCommands& commands, core::TView& view);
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

  // The page's commands (core::TCheckCommands has what each does).
  void CSelectClick();
  void CVerifyClick();
  void CListSelectClick();
  void CStopClick() { Check.StopClick(); }
  void CSaveClick();
  void CheckList(const std::string& listPath) { Check.CheckList(listPath); }
  void Drop(const std::vector<std::string>& names);
  core::TCheckCommands& Commands() { return Check; }
  const TCheckRowsModel& Rows() const { return *Model; }

  // Replace the dialogs (tests).
  void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);
  void SetListDialog(std::unique_ptr<TOpenDialog> dialog);
  void SetSaveDialog(std::unique_ptr<TSaveDialog> dialog);

  // The view of the page's commands.
  void ShowExpectedProblem(const std::string& problem) override;
  void SetVerifyEnabled(bool enabled) override;
  void SetPath(const std::string& path) override;
  void ShowVerdict(const core::TVerdict& verdict) override;
  void ClearRows() override;
  void AddRows(std::span<const core::TCheckRow> rows) override;
  void ShowSummary(const std::string& summary) override;
  void SetChecking(bool checking) override;

 private:
  void FieldsChanged();
  std::string PathBytes() const;
  // Connects a button to a handler, run as a command of the window.
  void Bind(QPushButton* button, void (TCheckPage::*handler)());

  core::TCommands& WindowCommands;
  core::TCheckCommands Check;
  TCheckRowsModel* Model;
  std::unique_ptr<TOpenDialog> FileDialog;
  std::unique_ptr<TOpenDialog> ListDialog;
  std::unique_ptr<TSaveDialog> SaveDialog;
};
