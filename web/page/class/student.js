// A class link, as a student meets it (#class=SEED&count=5&...): first
// the name (input#student-name), and nothing else of the sheet until it is
// given; then the student's own set, made from the link's seed and the
// name, as try sheets at the class's level, bound, kept on the device as
// it is worked and gone on with where it was left.  Results handed in
// before on this device are shown under the name.

import {nameTooLong, plainName, shownName, studentSet} from '../common/class/draw.js';
import {keptAs} from '../common/class/settings.js';
import {byId} from '../elements.js';
import * as state from '../state.js';
import {store} from '../store.js';
import {openSet} from '../try/set.js';
import {onTried, onTrying} from '../try/told.js';
import * as runEnd from '../view/run-end.js';
import * as speech from '../view/speech.js';
import {classResult, keptResults, resultElement} from './result.js';

/**
 * @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings
 * @typedef {import('../common/try/tried.js').Tried} Tried
 * @typedef {import('../try/told.js').Trying} Trying
 * @typedef {{name: string, index: number, round: (Tried | null)[], first: (Tried | null)[],
 *   trying: Trying | null}} Work a student's class set as worked (common/store/records.js's
 *   class-work)
 */

const section = byId('class-start');
const about = byId('class-about');
const form = /** @type {HTMLFormElement} */ (byId('name-form'));
const nameBox = /** @type {HTMLInputElement} */ (byId('student-name'));
const problem = byId('name-problem');
const kept = byId('kept-results');
const leftLine = byId('class-left');

/** @type {ClassSettings | null} */
let shown = null;

// The class set being worked on this page: its work, kept on the device
// as each figure is judged, and whether the device kept it last time.
/** @type {{policy: import('../try/records.js').SetPolicy, settings: ClassSettings, work: Work, kept: boolean} | null} */
let handingIn = null;
onTrying((trying, where) => {
  if (handingIn && where.policy === handingIn.policy) {
    handingIn.work.index = where.index;
    handingIn.work.trying = trying;
    keepWork(handingIn);
  }
});
// A sheet tried: the round's, and the first try of each exercise, which
// the result keeps whatever comes after (a reload, the set begun again).
onTried((tried, where) => {
  if (handingIn && where.policy === handingIn.policy) {
    const work = handingIn.work;
    work.round[where.index] = tried;
    if (!work.first[where.index]) {
      work.first[where.index] = tried;
    }
    work.index = where.index + 1;
    work.trying = null;
    keepWork(handingIn);
  }
});

// The work kept on this device for the class: a student's by name.
/** @param {ClassSettings} settings */
function keptWork(settings) {
  return /** @type {Work[]} */ (store.read('class-work', keptAs(settings)).data);
}

/** @param {{settings: ClassSettings, work: Work, kept: boolean}} set */
function keepWork(set) {
  const others = keptWork(set.settings).filter((each) => each.name !== set.work.name);
  set.kept = store.write('class-work', keptAs(set.settings), [...others, set.work]);
}

// A student's work on the set, where it was left (or none yet), as long
// as the set.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @returns {Work}
 */
function workOf(settings, name) {
  const found = keptWork(settings).find((each) => each.name === plainName(name));
  /** @param {(Tried | null)[]} list */
  const whole = (list) => Array.from({length: settings.count}, (_, i) => list[i] ?? null);
  if (!found || found.index > settings.count) {
    return {name: plainName(name), index: 0, round: whole([]), first: whole([]), trying: null};
  }
  return {...found, round: whole(found.round), first: whole(found.first)};
}

// A name refused, said under the box and heard once, in every browser,
// through the page's one live region.  The box is described by the
// words only once the focus has left it, for a student who comes back to
// it: a description changed while the box has the focus, Orca in
// Chromium reads out once more (and an alert's text changed, Orca in
// Firefox not at all).
/**
 * @param {string} words
 * @param {boolean} [nameAtFault] whether the name is what is wrong (not the link)
 */
function refuse(words, nameAtFault = true) {
  nameBox.removeAttribute('aria-describedby');
  problem.textContent = words;
  if (nameAtFault) {
    nameBox.setAttribute('aria-invalid', 'true');
  }
  nameBox.focus();
  speech.speak(words);
}
nameBox.addEventListener('blur', () => {
  if (problem.textContent !== '') {
    nameBox.setAttribute('aria-describedby', problem.id);
  }
});

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (!shown) {
    return;
  }
  const name = shownName(nameBox.value);
  if (name === '') {
    refuse('Type your name first, as your teacher knows it: it gives you your own numbers.');
    return;
  }
  const tooLong = nameTooLong(name);
  if (tooLong) {
    refuse(tooLong + ' Type it as it is on your teacher\u2019s list.');
    return;
  }
  const set = studentSet(shown, name);
  if (!set) {
    refuse('This class link\u2019s ranges leave no exercise worth working: ask your teacher for another link.',
      false);
    return;
  }
  const settings = shown;
  // A result this student handed in before on this device is shown to
  // them alone, once their own name is given, with the set to start again.
  const own = keptResults(settings).filter((each) => plainName(each.name) === plainName(name));
  const work = workOf(settings, name);
  const inProgress = work.index > 0 && work.index < set.length || work.trying !== null;
  /** @type {Work} */
  const anew = {...work, index: 0, round: set.map(() => null), trying: null};
  if (own.length > 0 && !inProgress) {
    showKept(own, name, () => begin(settings, name, set, anew));
    return;
  }
  begin(settings, name, set, inProgress ? work : anew);
});

// A student's own set begun, or gone on with where it was left: bound to
// the class's level, with no way out of the set but Leave the set, and
// its result to hand in at its end, from each exercise's first try.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @param {string[][]} set
 * @param {Work} work
 */
function begin(settings, name, set, work) {
  const again = work.first.some((each) => each !== null);
  const goesOn = work.index > 0 || work.trying !== null;
  const note = goesOn ? name + '\u2019s class set, where you left it: exercise ' + (work.index + 1) + ' of ' +
    set.length + '.' : again ? name + '\u2019s class set again: your result keeps each exercise as you first ' +
    'worked it.' : name + '\u2019s class set.';
  /** @type {import('../try/records.js').SetPolicy} */
  const policy = {bound: true, note, leavesFreely: false, name,
    end: (exercises) => classResult(settings, name, exercises.map((text, i) => ({text, tried: work.first[i]}))),
    shown: leave};
  handingIn = {policy, settings, work, kept: false};
  // The form takes no second Start while the set is made: it stays up
  // until the set's first blank has the focus (shown).
  shown = null;
  // Kept from its start, so that Leave the set, before any figure, says
  // truly whether the device keeps the work.
  keepWork(handingIn);
  openSet(set, settings.level, policy, {index: work.index, tried: work.round, trying: work.trying});
}

// Leave the set: back to the name, which the work is kept for where the
// device keeps it.
/** @param {{settings: ClassSettings} | {broken: true}} link */
export function left(link) {
  const kept = handingIn?.kept ?? false;
  handingIn = null;
  open(link);
  leftLine.textContent = kept ? 'Your work on the set is kept on this device: type your name to go on where you ' +
    'left it.' : 'This browser keeps nothing for this page, so your work on the set is not kept.';
  leftLine.hidden = false;
  runEnd.say(leftLine.textContent);
}

// A student's own kept results, with Start the set again (again()).
/**
 * @param {import('./result.js').KeptResult[]} own
 * @param {string} name
 * @param {() => void} again
 */
function showKept(own, name, again) {
  const title = Object.assign(document.createElement('h3'), {textContent: 'Your result kept on this device'});
  const parts = own.map((each) => resultElement(each));
  const start = Object.assign(document.createElement('button'), {type: 'button', className: 'start-again',
    textContent: 'Start the set again'});
  start.addEventListener('click', again);
  kept.replaceChildren(title, ...parts.map((each) => each.part), start);
  kept.hidden = false;
  runEnd.say(name + ': your result is kept on this device. Copy it to hand in, or start the set again.');
  parts[parts.length - 1].copy.focus();
}

// The name asked for a class; broken: the link was cut short or altered.
/** @param {{settings: ClassSettings} | {broken: true}} link */
export function open(link) {
  section.hidden = false;
  // The device may be shared: the last student's name is not offered.
  nameBox.value = '';
  problem.textContent = '';
  nameBox.removeAttribute('aria-invalid');
  nameBox.removeAttribute('aria-describedby');
  kept.replaceChildren();
  kept.hidden = true;
  leftLine.hidden = true;
  state.show('name');
  runEnd.showAgainAlone();
  if (!('settings' in link)) {
    shown = null;
    about.textContent = 'This class link is not whole: it was cut short or changed. Ask your teacher for it again.';
    form.hidden = true;
    runEnd.say('This class link is not whole.');
    return;
  }
  shown = link.settings;
  form.hidden = false;
  const count = link.settings.count;
  about.textContent = (count === 1 ? 'One exercise' : count + ' exercises') + ' at level ' + link.settings.level +
    ', with your own numbers. Type your name as your teacher knows it: the same name always gets the same ' +
    'numbers. At the end you get a result code to hand in.';
  runEnd.say('Type your name to start.');
  nameBox.focus();
}

export function leave() {
  shown = null;
  section.hidden = true;
}
