// The Qt window's Designer form against the form's list in core/form.h, which
// the Win32 window is laid out from: every control of window/md5_test_main.ui
// with the same class, page, place, text, hint, limit, input method and
// enabled state, the pages' names and titles in order, the client size and
// the caption.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/input_method.h"
#include "core/texts.h"

namespace core::form {

// Test names and failures show a control by its name.
void PrintTo(const TControl& control, std::ostream* out) {
  *out << control.Name;
}

}  // namespace core::form

namespace {

namespace form = core::form;

constexpr std::string_view WordJoiner = "\u2060";

struct TUiWidget {
  std::string Class;
  std::string Page;  // the tab page it sits on; empty for the window's own
  form::TRect Rect{};
  std::string Text;   // its text property, or a page's title
  int MaxLength = 0;  // 0 where the form sets none
  std::string Placeholder;
  std::string InputMethod;  // the input method it asks for by name
  bool Enabled = true;
};

struct TUiForm {
  std::map<std::string, TUiWidget> Widgets;
  std::vector<std::string> PageOrder;
  std::string Root;
  std::string WindowTitle;
};

TUiForm ReadForm() {
  TUiForm form;
  QFile file(QStringLiteral(MD5_FORM_FILE));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << MD5_FORM_FILE;
  QXmlStreamReader xml(&file);
  std::vector<std::string> widgets;  // the open <widget> elements, outermost first
  std::string property;              // the <property> or <attribute> being read
  while (!xml.atEnd()) {
    xml.readNext();
    const std::string element = xml.name().toString().toStdString();
    if (xml.isStartElement()) {
      if (element == "widget") {
        const std::string name =
            xml.attributes().value(QStringLiteral("name")).toString().toStdString();
        TUiWidget widget;
        widget.Class = xml.attributes().value(QStringLiteral("class")).toString().toStdString();
        if (widgets.size() == 2) {
          form.PageOrder.push_back(name);  // a page of the tab widget
        }
        if (widgets.size() >= 3) {
          widget.Page = widgets[2];
        }
        if (widgets.empty()) {
          form.Root = name;
        }
        form.Widgets[name] = widget;
        widgets.push_back(name);
      } else if (element == "property" || element == "attribute") {
        property = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
      } else if (!widgets.empty() && property == "geometry" &&
                 (element == "x" || element == "y" || element == "width" || element == "height")) {
        const int value = xml.readElementText().toInt();
        form::TRect& rect = form.Widgets[widgets.back()].Rect;
        (element == "x"       ? rect.X
         : element == "y"     ? rect.Y
         : element == "width" ? rect.Width
                              : rect.Height) = value;
      } else if (!widgets.empty() && element == "string" &&
                 (property == "text" || property == "title" || property == "windowTitle" ||
                  property == "placeholderText" || property == "inputMethodName")) {
        const std::string text = xml.readElementText().toStdString();
        if (property == "windowTitle") {
          form.WindowTitle = text;
        } else if (property == "inputMethodName") {
          form.Widgets[widgets.back()].InputMethod = text;
        } else if (property == "placeholderText") {
          form.Widgets[widgets.back()].Placeholder = text;
        } else {
          form.Widgets[widgets.back()].Text = text;
        }
      } else if (!widgets.empty() && element == "number" && property == "maxLength") {
        form.Widgets[widgets.back()].MaxLength = xml.readElementText().toInt();
      } else if (!widgets.empty() && element == "bool" && property == "enabled") {
        form.Widgets[widgets.back()].Enabled = xml.readElementText() == QStringLiteral("true");
      }
    } else if (xml.isEndElement()) {
      if (element == "widget") {
        widgets.pop_back();
      } else if (element == "property" || element == "attribute") {
        property.clear();
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return form;
}

const TUiForm& Form() {
  static const TUiForm form = ReadForm();
  return form;
}

std::string PageName(form::TParent parent) {
  for (const form::TPageInfo& page : form::Pages) {
    if (page.Parent == parent) {
      return std::string(page.Name);
    }
  }
  return {};
}

std::string QtClass(form::TKind kind) {
  switch (kind) {
    case form::TKind::Tabs:
      return "QTabWidget";
    case form::TKind::Label:
      return "QLabel";
    case form::TKind::Edit:
      return "QLineEdit";
    case form::TKind::Button:
      return "QPushButton";
    case form::TKind::CheckBox:
      return "QCheckBox";
    case form::TKind::Progress:
      return "QProgressBar";
    case form::TKind::Log:
      return "QPlainTextEdit";
    case form::TKind::Table:
      return "QTableView";
  }
  return {};
}

class QtFormControl : public testing::TestWithParam<form::TControl> {};

TEST_P(QtFormControl, IsTheFormsControl) {
  const form::TControl& control = GetParam();
  const auto found = Form().Widgets.find(std::string(control.Name));
  ASSERT_NE(found, Form().Widgets.end()) << "not in the Qt form";
  const TUiWidget& widget = found->second;
  EXPECT_EQ(widget.Class, QtClass(control.Kind));
  EXPECT_EQ(widget.Page, PageName(control.Parent));
  EXPECT_EQ(widget.Rect.X, control.Rect.X);
  EXPECT_EQ(widget.Rect.Y, control.Rect.Y);
  EXPECT_EQ(widget.Rect.Width, control.Rect.Width);
  EXPECT_EQ(widget.Rect.Height, control.Rect.Height);
  // The word joiners that keep Qt from breaking a line inside a word are the
  // Qt form's own; GDI would draw them as boxes.
  EXPECT_EQ(control.Text.find(WordJoiner), std::string_view::npos);
  std::string uiText = widget.Text;
  for (std::size_t at; (at = uiText.find(WordJoiner)) != std::string::npos;) {
    uiText.erase(at, WordJoiner.size());
  }
  EXPECT_EQ(uiText, control.Text);
  EXPECT_EQ(widget.MaxLength, control.MaxLength);
  EXPECT_EQ(widget.Placeholder, control.Placeholder);
  // The Windows window selects by name the input method the Qt form names.
  EXPECT_EQ(widget.InputMethod, core::AsksForInputMethod(control.Id) ? core::texts::FieldInputMethod
                                                                     : std::string_view());
  EXPECT_EQ(widget.Enabled, control.Enabled);
}

INSTANTIATE_TEST_SUITE_P(Controls, QtFormControl, testing::ValuesIn(form::Controls),
                         [](const testing::TestParamInfo<form::TControl>& row) {
                           return std::string(row.param.Name);
                         });

TEST(QtForm, HoldsNoControlTheFormsListLacks) {
  for (const auto& [name, widget] : Form().Widgets) {
    const bool page =
        std::find(Form().PageOrder.begin(), Form().PageOrder.end(), name) != Form().PageOrder.end();
    if (name == Form().Root || page) {
      continue;
    }
    EXPECT_TRUE(std::any_of(std::begin(form::Controls), std::end(form::Controls),
                            [&](const form::TControl& control) { return control.Name == name; }))
        << name << " is missing from core/form.h";
  }
}

TEST(QtForm, PagesAreTheFormsInTheirOrder) {
  ASSERT_EQ(Form().PageOrder.size(), std::size(form::Pages));
  for (std::size_t i = 0; i < std::size(form::Pages); ++i) {
    EXPECT_EQ(Form().PageOrder[i], form::Pages[i].Name);
    EXPECT_EQ(Form().Widgets.at(Form().PageOrder[i]).Text, form::Pages[i].Title);
  }
}

TEST(QtForm, ClientSizeAndCaptionAreTheForms) {
  const TUiWidget& root = Form().Widgets.at(Form().Root);
  EXPECT_EQ(root.Rect.Width, form::ClientWidth);
  EXPECT_EQ(root.Rect.Height, form::ClientHeight);
  EXPECT_EQ(Form().WindowTitle, core::texts::Caption);
}

}  // namespace
