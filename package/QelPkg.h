#pragma once
// The design library's entry point: registers the design-time components, property editors,
// component editors and tools. A designer calls it once after loading the library.
extern "C" void qel_register();
