// Test access to the state of the map view's document that the public
// interface cannot set up (see DocumentTestAccess).
#pragma once

#include "document_access.h"  // beside this file, for the benchmarks too
#include "view/A_Leveleditor.h"

struct LevelEditorTestAccess : DocumentTestAccess {
  explicit LevelEditorTestAccess(A_Leveleditor& editor) : DocumentTestAccess{editor.document()} {}
};
