// The page's start: its script (orbilo.js) is fetched and run once the
// window is on the screen, so that the window's first paint waits for
// nothing but the page and its style sheet, and nothing of the page's own
// work runs before it. Whichever comes first: the browser reports the first
// contentful paint; the user presses, types or moves the focus; two frames
// after the load where the browser reports no paints; three seconds after
// the load. In a page that is not shown (no frames come), at once.
let started = false;
const start = () => {
  if (started) return;
  started = true;
  import("./orbilo.js");
};
const later = () => setTimeout(start, 0);
if (document.visibilityState === "hidden") {
  start();
} else {
  for (const type of ["pointerdown", "keydown", "focusin"]) window.addEventListener(type, start, { once: true, capture: true });
  const paints = globalThis.PerformanceObserver?.supportedEntryTypes?.includes("paint");
  if (paints) {
    new PerformanceObserver((list, observer) => {
      if (list.getEntriesByName("first-contentful-paint").length === 0) return;
      observer.disconnect();
      later();
    }).observe({ type: "paint", buffered: true });
  }
  const afterLoad = () => {
    if (!paints) requestAnimationFrame(() => requestAnimationFrame(later));
    setTimeout(start, 3000);
  };
  if (document.readyState === "complete") afterLoad();
  else window.addEventListener("load", afterLoad, { once: true });
}
