// A file as an extension sees it, with names and a type that a test chooses.
#pragma once

#include "extensions/file_info.h"

#define TEST_TYPE_FILE (test_file_get_type())
DECLARE_TYPE(TestFile, test_file, TEST, FILE)

Ref<TestFile> make_test_file(const std::string& uri, bool is_directory = false);
