// The page's address: the one reader of it.  Its fragment names what the
// page opens: an exercise (#sheet=7,123,221), whose numbers are offered
// at a run's prompts, try sheets (#try=...) or their answer key
// (#key=...), the teacher's page (#teach, #teach=SEED&...), a class link
// (#class=SEED&...) or practice (#practice).  It never reaches a server.

import {classFrom, classLinkTo} from './common/class/settings.js';
import * as links from './common/links/exercise-link.js';

/**
 * @typedef {import('./common/links/exercise-link.js').TryLink} TryLink
 * @typedef {{exercises: import('./common/links/exercise-link.js').LinkedExercise[], more: boolean}} KeyLink
 * @typedef {import('./common/class/settings.js').ClassSettings} ClassSettings
 * @typedef {{kind: 'try', link: TryLink} | {kind: 'key', link: KeyLink} | {kind: 'sheet', numbers: string[]}
 *   | {kind: 'teach', settings: ClassSettings | null} | {kind: 'class', link: {settings: ClassSettings} | {broken: true}}
 *   | {kind: 'add', code: string} | {kind: 'practice'} | {kind: 'none'}} Route
 */

/** @returns {Route} */
export function route() {
  const hash = location.hash;
  const tried = links.tryFrom(hash);
  if (tried) {
    return {kind: 'try', link: tried};
  }
  const add = /^#add=([0-9A-Za-z]{12,300})$/.exec(hash);
  if (add) {
    return {kind: 'add', code: add[1]};
  }
  if (hash === '#practice') {
    return {kind: 'practice'};
  }
  if (hash === '#teach') {
    return {kind: 'teach', settings: null};
  }
  const teach = classFrom(hash, 'teach');
  if (teach) {
    return {kind: 'teach', settings: 'settings' in teach ? teach.settings : null};
  }
  const link = classFrom(hash);
  if (link) {
    return {kind: 'class', link};
  }
  const key = links.keyFrom(hash);
  if (key) {
    return {kind: 'key', link: key};
  }
  const numbers = links.exerciseFrom(hash).split(' ').filter((piece) => piece !== '');
  return numbers.length > 0 ? {kind: 'sheet', numbers} : {kind: 'none'};
}

// The address left for a run: a screen that the address names (the
// teacher's page, a key, a class link's name) left by Run again is not
// opened again by a reload.  The fragment is replaced, not added to the
// history, and what it names then is nothing.
export function forget() {
  if (location.hash !== '' && location.hash !== '#') {
    location.replace('#');
  }
}

// listener(route) each time the fragment changes.
/** @param {(route: Route) => void} listener */
export function onRoute(listener) {
  window.addEventListener('hashchange', () => listener(route()));
}

// This page's address for the answer key of a set, each exercise its
// three numbers.
/** @param {string[][]} exercises */
export function keyLink(exercises) {
  return links.keyLinkTo(location.href, exercises);
}

// This page's address for a set of exercises as try sheets, at a level
// the student chooses.
/** @param {string[][]} exercises */
export function tryLink(exercises) {
  return links.tryLinkTo(location.href, exercises);
}

// This page's address for what was typed for a sheet, or ''.
/** @param {string} typed */
export function sheetLink(typed) {
  return links.linkTo(location.href, typed);
}

// A class link of this page, for its students.
/** @param {ClassSettings} settings */
export function classLink(settings) {
  return classLinkTo(location.href, settings);
}

// What a result's QR code carries: on a page served from a site, this
// page's address that adds the code to its class's table on the device
// that opens it (#add=CODE); on a page opened from a file, whose address
// no other device opens, the code alone.
/** @param {string} code */
export function resultLink(code) {
  return fromFile() ? code : location.href.replace(/#.*$/, '') + '#add=' + code;
}

// Whether the page was opened from a file: its links then open on this
// device only.
export function fromFile() {
  return location.protocol === 'file:';
}

// The teacher's page of a class, as this page's address: followed, the
// page shows it, and a reload comes back to it.  Whether the address
// changed (false: it was the page's already).
/** @param {ClassSettings} settings */
export function openTeach(settings) {
  const hash = classLinkTo('', settings, 'teach');
  if (location.hash === hash) {
    return false;
  }
  location.hash = hash;
  return true;
}
