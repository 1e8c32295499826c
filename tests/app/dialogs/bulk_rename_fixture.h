// The bulk renamer's parts with the simple renamers of the program and real files below the scratch folder.
#pragma once

#include "app/core/model/file.h"
#include "app/core/operations/application.h"
#include "app/dialogs/bulk_rename/model.h"
#include "extensions/renamer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One row of the rename model as the list shows it.
struct RenameRow {
    std::string old_name;
    std::string new_name;
    bool conflict;
    bool operator==(const RenameRow&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const RenameRow& row);

class BulkRenameTest : public testing::Test {
protected:
    BulkRenameTest();
    ~BulkRenameTest() override;

    // The program's renamers, in the provider's order, as the dialog gets them.
    static RenamerList all_renamers();
    static Ref<KorvelxRenamer> renamer(const char* type_name);
    // A search and replace renamer that replaces `pattern` by `replacement`.
    static Ref<KorvelxRenamer> replacing(const char* pattern, const char* replacement);

    // Makes the file, with its name as its content, and returns the object for it.
    static Ref<KorvelFile> file_of(const std::string& path);

    using Row = RenameRow;
    static std::vector<Row> rows_of(GtkTreeModel* model);
    // Runs the main loop until the model shows these rows; fails the test when it never does.
    static void expect_rows(KorvelRenamerModel* model, const std::vector<Row>& expected);

    // The program holds it while it runs; it keeps the dialogs that it is handed.
    Ref<KorvelApplication> program;
};

// Answers the next question of the progress widget by a click on the button with this text, and keeps
// the question's texts and the texts of its buttons in their order. Any later question is cancelled.
class Answer {
public:
    explicit Answer(std::string button);
    ~Answer();
    // How many questions came.
    int asked() const { return questions_; }
    const std::vector<std::string>& texts() const { return texts_; }
    const std::vector<std::string>& buttons() const { return buttons_; }

private:
    std::string button_;
    int questions_ = 0;
    std::vector<std::string> texts_;
    std::vector<std::string> buttons_;
    guint timer_ = 0;
};
