#include <cstdio>

#include "engine/platform/Application.h"

int main(int argc, char** argv) {
  std::printf("Zelv %s\n", zelv::Application::version().c_str());
  return 0;
}
