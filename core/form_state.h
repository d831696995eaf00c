// Rules the command files share, beside those in extended.h.
#pragma once

#include "orbilo/core.h"

namespace orbilo::detail {

// Label1 to Label5 in that order: blue for the command's own label (1 to 5),
// black for the four others.
void Highlight(TFormState& st, int own);

}  // namespace orbilo::detail
