// What keeps the user from reading the unfolded tape's entries where they
// are, in either view: a command or a result that is not on the screen
// without a sideways swipe (its text outside the view's width, or cut off in
// its cell or the tape's box), a page or a tape that scrolls sideways, a text under 16 pixels,
// a target under 44 x 44 (the summary, the actions, the box that keeps the
// tape, each entry's box that chooses it and its buttons that put it back);
// on a card, results that do not come first. [] when there is none.
//
// Evaluated in the page (it closes over nothing), by page_test.mjs and
// engines_test.mjs: `await page.evaluate(tapeFaults)`.
export function tapeFaults() {
  const faults = [];
  const view = document.documentElement.clientWidth;
  const root = document.documentElement;
  const table = document.getElementById("TapeTable");
  const scroller = table.parentElement;
  const box = scroller.getBoundingClientRect();
  const [left, right] = [Math.max(0, box.left), Math.min(view, box.right)];
  if (root.scrollWidth > root.clientWidth) faults.push(`the page scrolls sideways (${root.scrollWidth} > ${root.clientWidth})`);
  if (scroller.scrollWidth > scroller.clientWidth) faults.push(`the tape scrolls sideways (${scroller.scrollWidth} > ${scroller.clientWidth})`);
  const rows = [...table.tBodies[0].rows];
  if (rows.length === 0) faults.push("no entry shown");
  // Columns: choose, put back, time, command, the inputs, the results.
  for (const row of rows) {
    const command = row.cells[3];
    const result = row.cells[row.cells.length - 1];
    for (const [name, cell] of [["command", command], ["results", result]]) {
      const at = `${name} "${cell.textContent.trim()}"`;
      if (cell.textContent.trim() === "") faults.push(`${at}: empty`);
      if (cell.scrollWidth > cell.clientWidth) faults.push(`${at}: cut off (${cell.scrollWidth} > ${cell.clientWidth})`);
      const range = document.createRange();
      range.selectNodeContents(cell);
      for (const r of range.getClientRects()) {
        if (r.width > 0 && (r.left < left - 0.5 || r.right > right + 0.5)) faults.push(`${at}: not all shown (${r.left} to ${r.right}, shown ${left} to ${right})`);
      }
      if (getComputedStyle(cell).visibility !== "visible" || cell.getBoundingClientRect().height === 0) faults.push(`${at}: not shown`);
    }
    if (getComputedStyle(row).display !== "table-row" && result.getBoundingClientRect().top > command.getBoundingClientRect().top) {
      faults.push(`${row.cells[2].textContent}: the results not first on its card`);
    }
  }
  for (const e of document.querySelectorAll("#Tape summary, #Tape button, #Tape td, #Tape th, #Tape label")) {
    const size = parseFloat(getComputedStyle(e).fontSize);
    if (size < 16 && e.checkVisibility()) faults.push(`"${e.textContent.trim()}": ${size} px text`);
  }
  for (const e of document.querySelectorAll("#Tape summary, #Tape button, #Tape .choose, #Tape .tape-keep")) {
    const r = e.getBoundingClientRect();
    if (e.checkVisibility() && (r.width < 44 || r.height < 44)) {
      faults.push(`"${e.textContent.trim() || e.getAttribute("aria-label") || e.className}": a target of ${r.width} x ${r.height}`);
    }
  }
  return faults;
}
