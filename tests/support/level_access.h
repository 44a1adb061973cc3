// Test access to the state of the map view's document that the public
// interface cannot set up (see DocumentTestAccess).
#pragma once

#include "support/document_access.h"
#include "view/A_Leveleditor.h"

struct LevelEditorTestAccess : DocumentTestAccess {
  explicit LevelEditorTestAccess(A_Leveleditor& editor) : DocumentTestAccess{editor.document()} {}
};
