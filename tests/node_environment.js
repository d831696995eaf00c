// Linked before the test programs built as WebAssembly: they read Orbilo's
// settings (ORBILO_DOMAIN_STRIDE...) from Node's environment, which
// emscripten's C library does not pass on by itself.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (var name in process.env) {
    if (name.indexOf("ORBILO_") === 0) ENV[name] = process.env[name];
  }
});
