// The program reads its controls (ORLEK_FRONTEND, ORLEK_SCRIPT, ...) from the environment of
// the node process, as the native program does. Emscripten takes every standard stream for a
// terminal; NO_COLOR keeps the colour sequences out of a stdout that is none, as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
  if (!process.stdout.isTTY) ENV['NO_COLOR'] = '1';
});
