// A class link, as a student meets it (#class=SEED&count=5&...): first
// the name (input#student-name), and nothing else of the sheet until it is
// given; then the student's own set, made from the link's seed and the
// name, as try sheets at the class's level, bound.  Results handed in
// before on this device are shown under the name.

import {plainName, shownName, studentSet} from '../common/class/draw.js';
import {byId} from '../elements.js';
import * as state from '../state.js';
import {onTried, openSet} from '../try/set.js';
import * as runEnd from '../view/run-end.js';
import {classResult, keptResults, resultElement} from './result.js';

/** @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings */

const section = byId('class-start');
const about = byId('class-about');
const form = /** @type {HTMLFormElement} */ (byId('name-form'));
const nameBox = /** @type {HTMLInputElement} */ (byId('student-name'));
const problem = byId('name-problem');
const kept = byId('kept-results');

/** @type {ClassSettings | null} */
let shown = null;

// The class set being worked on this page, and each of its sheets as it
// was tried.
/** @type {{policy: import('../try/records.js').SetPolicy, tried: (import('../common/try/tried.js').Tried | null)[]} | null} */
let handingIn = null;
onTried((tried, where) => {
  if (handingIn && where.policy === handingIn.policy) {
    handingIn.tried[where.index] = tried;
  }
});

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (!shown) {
    return;
  }
  const name = shownName(nameBox.value);
  if (name === '') {
    problem.textContent = 'Type your name first, as your teacher knows it: it gives you your own numbers.';
    nameBox.setAttribute('aria-invalid', 'true');
    nameBox.focus();
    return;
  }
  const set = studentSet(shown, name);
  if (!set) {
    problem.textContent = 'This class link\u2019s ranges leave no exercise worth working: ask your teacher for ' +
      'another link.';
    return;
  }
  const settings = shown;
  // A result this student handed in before on this device is shown to
  // them alone, once their own name is given, with the set to start again.
  const own = keptResults(settings).filter((each) => plainName(each.name) === plainName(name));
  if (own.length > 0) {
    showKept(own, name, () => begin(settings, name, set));
    return;
  }
  begin(settings, name, set);
});

// A student's own set begun: bound to the class's level, with no way out
// of the set but Run again, and its result to hand in at its end, from
// each sheet tried as it was told.
/**
 * @param {ClassSettings} settings
 * @param {string} name
 * @param {string[][]} set
 */
function begin(settings, name, set) {
  leave();
  /** @type {(import('../common/try/tried.js').Tried | null)[]} */
  const tried = set.map(() => null);
  /** @type {import('../try/records.js').SetPolicy} */
  const policy = {bound: true, note: name + '\u2019s class set.', leavesFreely: false, name,
    end: (exercises) => classResult(settings, name, exercises.map((text, i) => ({text, tried: tried[i]})))};
  handingIn = {policy, tried};
  openSet(set, settings.level, policy);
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
  kept.replaceChildren();
  kept.hidden = true;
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
