#include <iostream>

#include "app/cli.h"
#include "core/text.h"

int main(int argc, char** argv) {
  // the terminal's language, unless --lang says otherwise
  SetCurrentLang(LangFromEnvironment());
  return app::CaldaMain(argc, argv, std::cout, std::cerr);
}
