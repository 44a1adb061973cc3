/*
 * Sizes the table and gives every tile one value; if any count is below 1, all become 0.
 */
#include "document/blank_table.h"

void BlankTable::assign(int columns, int rows, int sheets, bool value) {
  columns_ = columns > 0 ? columns : 0;
  rows_ = rows > 0 ? rows : 0;
  sheets_ = sheets > 0 ? sheets : 0;
  flags_.assign((size_t)columns_ * (size_t)rows_ * (size_t)sheets_, value ? 1 : 0);
  if (flags_.empty()) columns_ = rows_ = sheets_ = 0;
}
