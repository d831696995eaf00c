// What goes wrong in a page on its own, for the tests to require none of:
// uncaught errors, console errors (and warnings, when asked), failed requests
// and answers of 400 and more. Works with a page of playwright-core and one
// of puppeteer-core alike.
//
// A request that the test's own reload, navigation or close cancels is no
// fault of the page: the browser reports it as failed with an abort
// (Chromium's net::ERR_ABORTED, Firefox's NS_BINDING_ABORTED), for instance
// the icon still on its way when the test reloads. So the test calls
// `leaving()` just before it sends the page's document away, and from then on
// the aborts of requests made by that document, or by one before it, are
// dropped; everything else, and every request of a later document, counts.
//
//   const watched = watch(page, { warnings: true });
//   ... watched.leaving(); await page.reload(); ...
//   assert.deepEqual(watched.problems, []);
export function watch(page, { warnings = false } = {}) {
  const problems = [];
  // The main frame's documents, counted as each commits, and the newest one
  // the test has sent away.
  let document = 0;
  let left = -1;
  const madeBy = new WeakMap();
  page.on("framenavigated", (frame) => { if (frame === page.mainFrame()) ++document; });
  page.on("request", (request) => madeBy.set(request, document));
  page.on("requestfailed", (request) => {
    const why = request.failure()?.errorText ?? "";
    if (/ABORT/i.test(why) && (madeBy.get(request) ?? document) <= left) return;
    problems.push(`failed: ${request.url()}${why ? ` (${why})` : ""}`);
  });
  page.on("response", (response) => { if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`); });
  page.on("pageerror", (error) => problems.push(`error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error" || (warnings && /^warn(ing)?$/.test(message.type()))) problems.push(`console: ${message.text()}`);
  });
  return { problems, leaving() { left = document; } };
}
