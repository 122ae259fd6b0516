#pragma once
// A message of the library, its rules or the file worker (English, see util/utlMessages.h)
// in the user's language: a fixed text by its translation, a text composed from a template by
// the template's translation with the same names, paths and numbers in it; a text of several
// lines line by line. Anything else (a name, a reason from the system) is given back as it is,
// byte for byte, as is every text while no translation is installed.
#include <span>
#include <string>
#include <string_view>

#include "util/utlMessages.h"

std::string ShownText(std::string_view text);
// As above, with the templates of messages in place of ComposedMessages.
std::string ShownText(std::string_view text, std::span<const TComposedMessage> messages);
