// The classes kept on a teacher's device: each class made or opened here
// listed on the teacher's page, so that making another class link keeps
// the one before within reach; and a class saved to a file and opened
// from one, to take its list and its table to another device or browser.

import {classFileText, merged, readClassFile} from '../common/class/class-file.js';
import {dayOf, decode, plainCode} from '../common/class/code.js';
import {plainName} from '../common/class/draw.js';
import {classFrom, classId, classLinkTo, keptAs} from '../common/class/settings.js';
import {byId} from '../elements.js';
import {store} from '../store.js';

/**
 * @typedef {import('../common/class/settings.js').ClassSettings} ClassSettings
 * @typedef {{hash: string, day: string}} KeptClass a class by its teacher's address, and the
 *   day it was first kept here
 * @typedef {import('../common/class/class-file.js').KeptCode} KeptCode
 */

const keptPart = byId('classes-kept');
const list = byId('classes-list');
const fileNote = byId('class-file-note');

/** @returns {KeptClass[]} */
function keptClasses() {
  return /** @type {KeptClass[]} */ (store.read('classes', 'teacher').data);
}

/** @param {ClassSettings} settings */
const teachHash = (settings) => classLinkTo('', settings, 'teach');

// A class kept in the list (where it is not yet), newest first.
/** @param {ClassSettings} settings */
export function remember(settings) {
  const hash = teachHash(settings);
  const classes = keptClasses();
  if (!classes.some((each) => each.hash === hash)) {
    store.write('classes', 'teacher', [{hash, day: dayOf(new Date())}, ...classes]);
  }
}

// The class kept on this device that a result code is of, with the code
// added to its table (where it is not yet); or why not, in words.
/**
 * @param {string} code
 * @returns {{settings: ClassSettings} | {error: string}}
 */
export function addCode(code) {
  const read = decode(code);
  if ('error' in read) {
    return {error: 'The result code in this address was not added: ' + read.error};
  }
  const id = 'short' in read ? read.short.classId : read.result.classId;
  const found = keptClasses().map(({hash}) => classFrom(hash, 'teach'))
    .find((each) => each && 'settings' in each && classId(each.settings) === id);
  if (!found || !('settings' in found)) {
    return {error: 'The result code in this address is of a class that is not kept on this device: open that ' +
      'class\u2019s teacher\u2019s page here first (its address, or its file), then this address again.'};
  }
  const settings = found.settings;
  const codes = /** @type {KeptCode[]} */ (store.read('class-table', keptAs(settings)).data);
  const plain = plainCode(code);
  if (!codes.some((each) => plainCode(each.code) === plain) &&
    !store.write('class-table', keptAs(settings), [...codes, {code: plain, name: ''}])) {
    return {error: 'This browser keeps nothing for this page, so the result code in this address was not added.'};
  }
  return {settings};
}

// The list drawn, the class on the page (or none) marked.
/** @param {ClassSettings | null} open */
export function show(open) {
  const here = open && teachHash(open);
  const items = keptClasses().flatMap(({hash, day}) => {
    const found = classFrom(hash, 'teach');
    if (!found || !('settings' in found)) {
      return [];
    }
    const {settings} = found;
    const codes = /** @type {unknown[]} */ (store.read('class-table', keptAs(settings)).data).length;
    const item = document.createElement('li');
    const link = Object.assign(document.createElement('a'), {href: hash, textContent: 'Class of ' + day + ': ' +
      settings.count + (settings.count === 1 ? ' exercise' : ' exercises') + ' at level ' + settings.level +
      ', numbers ' + settings.number.join(' to ') + ', powers ' + settings.power.join(' to ') + ', mods ' +
      settings.mod.join(' to ') + (settings.negative ? ', negative too' : '')});
    item.append(link, ' \u2014 ' + (codes === 1 ? '1 code' : codes + ' codes') + ' in its table');
    if (hash === here) {
      link.setAttribute('aria-current', 'page');
      item.append(' (open now)');
    }
    return [item];
  });
  list.replaceChildren(...items);
  keptPart.hidden = items.length === 0;
}

// What the device keeps of a class, as its file: its list and its codes.
/** @param {ClassSettings} settings */
function keptOf(settings) {
  return {names: /** @type {string[]} */ (store.read('class-names', keptAs(settings)).data),
    codes: /** @type {KeptCode[]} */ (store.read('class-table', keptAs(settings)).data)};
}

// The class saved to a file, downloaded.
/** @param {ClassSettings} settings */
export function save(settings) {
  const blob = new Blob([classFileText({teach: teachHash(settings), ...keptOf(settings)})],
    {type: 'application/json'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'class-' + (settings.teacher ?? settings.seed) + '.json';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A class file opened: its list and codes added to what this device keeps
// of the class, and the class opened (open(settings)); a file that is no
// class of this page refused with why, and nothing changed.
/**
 * @param {File} file
 * @param {(settings: ClassSettings) => void} open
 */
export function openFile(file, open) {
  fileNote.textContent = '';
  file.text().then((text) => {
    const read = readClassFile(text);
    if ('error' in read) {
      fileNote.textContent = file.name + ' was not opened: ' + read.error + ' Nothing was changed.';
      return;
    }
    const settings = read.settings;
    const both = merged(keptOf(settings), read.saved, plainName);
    const kept = store.write('class-names', keptAs(settings), both.names) &&
      store.write('class-table', keptAs(settings), both.codes);
    if (!kept) {
      fileNote.textContent = 'This browser keeps nothing for this page, so ' + file.name + ' cannot be taken in here.';
      return;
    }
    remember(settings);
    open(settings);
  }, () => {
    fileNote.textContent = file.name + ' could not be read. Nothing was changed.';
  });
}
