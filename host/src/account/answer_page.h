#pragma once

#include <string>

namespace mirel::account {

enum class AnswerPage { SignedIn, CouldNotSignIn, NotFound };

// The whole HTTP/1.1 response for the browser: head, then a small self-contained HTML page.
std::string answer_response(AnswerPage page);

}  // namespace mirel::account
