// The end of a run's controls (Run again, Copy sheet, the sheet's link and
// whatever joins them): every button and link in the page's .after row.
// The view keeps the lowest of them in view at the end of a run
// (view/in-view.js), and the layout test checks that each is drawn on screen;
// both take them from the markup through this one selector, so that a
// control added to that row is kept in view and checked with the rest.
export const endControls = '.controls .after > button, .controls .after > a';
