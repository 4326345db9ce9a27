// The teacher's page (#teach): the class's choices in a form; the class
// link it makes, with a seed, so that the same link always makes the same
// class; the class's answer key and worksheets for a list of names; and
// the class table of the results handed in.  The page's address keeps the
// class (#teach=SEED&...), so that a reload comes back to it.

import {nameTooLong, shownName, studentSet} from '../common/class/draw.js';
import {defaults, keptAs, poorRange, problemsIn, seedOf, teacherPartFrom} from '../common/class/settings.js';
import {byId} from '../elements.js';
import * as router from '../router.js';
import * as state from '../state.js';
import {store} from '../store.js';
import {copyText} from '../view/copy.js';
import {printOnly} from '../view/print-only.js';
import * as runEnd from '../view/run-end.js';
import {classKey, classMarkingKey, classWorksheets, namesIn} from './class-key.js';
import * as classes from './classes.js';
import * as table from './table.js';

/** @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings */

const section = byId('teach');
const form = /** @type {HTMLFormElement} */ (byId('class-form'));
const problems = byId('class-problems');
const made = byId('class-made');
const classLink = /** @type {HTMLAnchorElement} */ (byId('class-link'));
const namesBox = /** @type {HTMLTextAreaElement} */ (byId('names'));
const namesNote = byId('names-note');
const resultsBox = /** @type {HTMLTextAreaElement} */ (byId('results'));

/** @type {ClassSettings | null} */
let current = null;
// The fields marked invalid, until the form is sent again.
/** @type {HTMLInputElement[]} */
let invalid = [];
// The class's answer key, once made.
/** @type {HTMLElement | null} */
let key = null;

function dropKey() {
  key?.remove();
  key = null;
}
/** @type {(settings: ClassSettings) => void} */
let madeLink = () => undefined;
// Whether the class link last made was made while another class was open.
let madeAfter = false;
// Whether the class being opened was opened by a result's address.
let addedNote = false;
const makeButton = /** @type {HTMLButtonElement} */ (form.querySelector('button[type="submit"]'));

/** @param {string} name */
function field(name) {
  return /** @type {HTMLInputElement} */ (form.elements.namedItem(name));
}

// The form's choices, as numbers; a field left empty reads as NaN.
function choices() {
  const number = (/** @type {string} */ name) => (field(name).value.trim() === '' ? NaN : Number(field(name).value));
  /** @type {(name: string) => [number, number]} */
  const range = (name) => [number(name + '-min'), number(name + '-max')];
  return {count: number('count'), number: range('number'), power: range('power'), mod: range('mod'),
    negative: field('negative').checked, level: number('level')};
}

/** @param {Omit<ClassSettings, 'seed'>} settings */
function fill(settings) {
  field('count').value = String(settings.count);
  for (const name of /** @type {const} */ (['number', 'power', 'mod'])) {
    field(name + '-min').value = String(settings[name][0]);
    field(name + '-max').value = String(settings[name][1]);
  }
  field('negative').checked = settings.negative;
  field('level').value = String(settings.level);
}

// Whether the choices make sets for a class of any names: a sample of
// names each gets a whole set.
/** @param {ClassSettings} settings */
function setsForAll(settings) {
  for (let i = 1; i <= 40; i++) {
    if (!studentSet(settings, 'student ' + i)) {
      return false;
    }
  }
  return true;
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const chosen = choices();
  const found = problemsIn(chosen);
  invalid.forEach((each) => each.removeAttribute('aria-invalid'));
  invalid = [];
  const teacher = teacherPartFrom(crypto.getRandomValues(new Uint32Array(3)));
  const seed = seedOf(teacher);
  if (found.length === 0 && !setsForAll({...chosen, seed})) {
    found.push(poorRange(chosen));
  }
  if (found.length > 0) {
    problems.replaceChildren(...found.map((each) => Object.assign(document.createElement('span'),
      {textContent: each.words + ' '})));
    for (const each of found) {
      field(each.field).setAttribute('aria-invalid', 'true');
      invalid.push(field(each.field));
    }
    field(found[0].field).focus();
    return;
  }
  problems.textContent = '';
  // The list typed so far goes with the class made from it.
  if (namesBox.value.trim() !== '') {
    store.write('class-names', keptAs({...chosen, seed}), namesBox.value.split('\n'));
  }
  madeAfter = current !== null;
  madeLink({...chosen, seed, teacher});
});

// The teacher's page, its form at the defaults, or at a class's choices
// with its link, key and table.
/** @param {ClassSettings | null} settings */
export function open(settings) {
  section.hidden = false;
  state.show('teach');
  runEnd.showAgainAlone();
  namesNote.textContent = '';
  current = settings;
  classes.show(settings);
  byId('class-file-note').textContent = addedNote ? 'A result code was added to this class\u2019s table from its ' +
    'address.' : '';
  addedNote = false;
  makeButton.textContent = settings ? 'Make another class link' : 'Make the class link';
  if (!settings) {
    fill(defaults);
    made.hidden = true;
    table.leave();
    runEnd.say('For teachers: make a class link.');
    byId('teach-title').tabIndex = -1;
    byId('teach-title').focus();
    return;
  }
  fill(settings);
  // Kept in the list of classes on this device, so that making another
  // class link keeps this one within reach.
  classes.remember(settings);
  classes.show(settings);
  namesBox.value = /** @type {string[]} */ (store.read('class-names', keptAs(settings)).data).join('\n');
  namesUnkept = false;
  table.listNames(namesIn(namesBox.value));
  classLink.href = router.classLink(settings);
  classLink.textContent = classLink.href;
  byId('class-link-file').hidden = !router.fromFile();
  made.hidden = false;
  runEnd.say('Class link made: ' + settings.count + ' exercises each, at level ' + settings.level + '.' +
    (madeAfter ? ' The class before is kept: it is under Classes on this device.' : ''));
  madeAfter = false;
  // The link takes the focus, so that a keyboard and a screen reader meet
  // what the form made.
  classLink.focus();
  table.open(settings);
}

// A result's address (#add=CODE, from its QR code): the code added to
// its class's table, and that class's page opened; or the teacher's page
// saying why not.
/** @param {string} code */
export function openAdd(code) {
  const added = classes.addCode(code);
  if ('error' in added) {
    open(null);
    byId('class-file-note').textContent = added.error;
    return;
  }
  router.openTeach(added.settings);
  addedNote = true;
}

// made(settings): a class link was made; the address is to follow it.
/** @param {(settings: ClassSettings) => void} made */
export function onMade(made) {
  madeLink = made;
}

const linkNote = byId('class-link-note');
byId('copy-class-link').addEventListener('click', () => {
  copyText(classLink.href, {note: linkNote, what: 'Link'});
});

// The list kept with the class as it is typed, and the table named by it.
let namesUnkept = false;
namesBox.addEventListener('input', () => {
  if (!current) {
    return;
  }
  const kept = store.write('class-names', keptAs(current), namesBox.value.split('\n'));
  if (!kept && !namesUnkept) {
    namesNote.textContent = 'This browser keeps nothing for this page: the list is gone on reload.';
  }
  namesUnkept = !kept;
  table.listNames(namesIn(namesBox.value));
});

// The names listed, or null with why, said beside the buttons: a name
// too long for a student's name box is refused as it would be there.
function names() {
  const listed = namesIn(namesBox.value);
  const tooLong = namesBox.value.split('\n').map((line, i) => ({i, why: nameTooLong(shownName(line))}))
    .find((each) => each.why !== null);
  const why = listed.length === 0 ? 'List the names first, one a line.'
    : tooLong ? 'Line ' + (tooLong.i + 1) + ': ' + tooLong.why : null;
  if (why) {
    namesNote.textContent = why;
    namesBox.focus();
    return null;
  }
  return listed;
}

// What the names list makes (the key, the worksheets), said beside its
// buttons as it is made, for the class on the page.
/**
 * @param {string} making what is being made, in words
 * @param {(settings: ClassSettings, names: string[]) => Promise<void>} make
 */
function forNames(making, make) {
  const settings = current;
  const listed = names();
  if (!settings || !listed) {
    return;
  }
  namesNote.textContent = 'Making the ' + making + '\u2026';
  make(settings, listed).then(() => {
    namesNote.textContent = 'The ' + making + ' made: ' + listed.length + (listed.length === 1 ? ' student.'
      : ' students.');
  }, () => {
    namesNote.textContent = 'The program could not run here, so there is no ' + making + '.';
  });
}

// A key of the list's names (the worked one, or the marking one) shown
// after the teacher's page, in place of any before, its title focused.
/**
 * @param {string} making
 * @param {typeof classKey} make
 */
function showKey(making, make) {
  forNames(making, async (settings, listed) => {
    const made = await make(settings, listed);
    if (current === settings) {
      dropKey();
      key = made.section;
      section.after(made.section);
      made.title.focus();
    }
  });
}
byId('class-key-button').addEventListener('click', () => showKey('answer key', classKey));
byId('class-marking-key').addEventListener('click', () => showKey('marking key', classMarkingKey));

byId('class-worksheets').addEventListener('click', () => forNames('worksheets', async (settings, listed) => {
  await classWorksheets(settings, listed, sharePages.checked);
  printOnly('worksheets');
}));
const sharePages = /** @type {HTMLInputElement} */ (byId('share-pages'));

byId('save-class').addEventListener('click', () => {
  if (current) {
    classes.save(current);
  }
});
const classFile = /** @type {HTMLInputElement} */ (byId('class-file'));
classFile.addEventListener('change', () => {
  const file = classFile.files?.[0];
  if (file) {
    classes.openFile(file, (settings) => {
      if (!router.openTeach(settings)) {
        open(settings);
      }
    });
  }
  classFile.value = '';
});

// The list of classes counts each one's codes.
byId('add-results').addEventListener('click', () => {
  table.add(resultsBox).then(() => classes.show(current));
});
byId('clear-table').addEventListener('click', () => {
  table.clear();
  classes.show(current);
});

export function leave() {
  current = null;
  section.hidden = true;
  dropKey();
  table.leave();
}
