/*
 * Checks how ApplyLanguage puts the texts and font of a language onto a form. The fixture builds a
 * small window whose object names match the keys in the language files; a test writes such files
 * to a temporary folder, applies one to the window and reads the widgets back. Window, files and
 * font are new for each test.
 */
#include "FormText.h"
#include "TempAppDir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QStringEncoder>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class FormTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName("FrmDemo");
        window.setWindowTitle("Demo");
        // The window is the parent of every control and deletes them, so the plain pointers need
        // no cleanup.
        button = new QPushButton("Save", &window);
        button->setObjectName("S_Save");
        label = new QLabel("Name:", &window);
        label->setObjectName("L_Name");
        combo = new QComboBox(&window);
        combo->setObjectName("M_Type");
        combo->addItems({"On duty", "Off duty"});
        // A choice other than the first entry, so that the test can tell a lost selection from an
        // untouched one.
        combo->setCurrentIndex(1);
        language = new QComboBox(&window);
        language->setObjectName("E_Language");
        language->addItems({"English", "Deutsch"});
        language->setCurrentIndex(1);
        edit = new QLineEdit(&window);
        edit->setObjectName("E_Search");
        grid = new QTableView(&window);
        grid->setObjectName("DB_Grid");
        model.setHorizontalHeaderLabels({"ID", "Name"});
        grid->setModel(&model);
    }

    // Writes UTF-16 with the low byte first, led by the byte order mark FF FE.
    void writeLanguage(const QString& name, const QString& body)
    {
        dir.write(name + ".lng", QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(body));
    }

    TempAppDir dir;
    QWidget window;
    QPushButton* button;
    QLabel* label;
    QComboBox* combo;
    QComboBox* language;
    QLineEdit* edit;
    QTableView* grid;
    QStandardItemModel model;
    TFontSet font;
};

TEST_F(FormTextTest, SetsTextsByControlNameAndFallsBackToTheBuiltInText)
{
    // The doubled backslashes put the characters \r\n themselves into the file, so both list
    // entries stay on one line of it; a real break would end the value. L_Name and the first grid
    // column have no key and must keep their built-in text.
    writeLanguage("Deutsch", "[FrmDemo]\r\nFrmDemo.Caption=Vorführung\r\nS_Save.Caption=Speichern\r\nS_Save.Hint=Sichern\r\n"
                             "M_Type.Items.Text=Kommen\\r\\nGehen\r\nDB_Grid.Columns[1].Title.Caption=Name (de)\r\n"
                             "E_Search.Hint=Suche\r\n");
    writeLanguage("Empty", "[FrmDemo]\r\n");
    ApplyLanguage(&window, LanguageFile(dir.path(), "Deutsch"), font);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Vorführung"));
    EXPECT_EQ(button->text(), "Speichern");
    EXPECT_EQ(button->toolTip(), "Sichern");
    EXPECT_EQ(label->text(), "Name:");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Kommen");
    EXPECT_EQ(combo->currentIndex(), -1); // the selection is lost
    EXPECT_EQ(language->currentIndex(), 1); // the language list is left alone
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name (de)");
    EXPECT_EQ(edit->toolTip(), "Suche");

    // A file without the keys brings back English, not the previous language.
    ApplyLanguage(&window, LanguageFile(dir.path(), "Empty"), font);
    // The widgets showed German just before, so these checks hold only if the built-in texts
    // outlast the first translation.
    EXPECT_EQ(window.windowTitle(), "Demo");
    EXPECT_EQ(button->text(), "Save");
    EXPECT_EQ(combo->itemText(0), "On duty");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(edit->toolTip(), "");
}

TEST_F(FormTextTest, AppliesTheLanguageFont)
{
    font.FontName = "DejaVu Serif";
    font.FontSize = 11;
    // No file of this name is written, so the font can come only from the argument.
    ApplyLanguage(&window, LanguageFile(dir.path(), "None"), font);
    EXPECT_EQ(window.font().family(), "DejaVu Serif");
    EXPECT_EQ(window.font().pointSize(), 11);
    // The button was given no font of its own; it must get the one applied to the window.
    EXPECT_EQ(button->font().family(), "DejaVu Serif");
}

} // namespace
