// Exercise links as text, in node: what a fragment puts on the input line,
// and the address made for a finished sheet.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {exerciseFrom, keyFrom, keyLinkTo, linkTo, mostExercises, tryFrom, tryLinkTo} from './exercise-link.js';

test('a fragment gives the numbers it names, as one line of text', () => {
  const cases = [
    ['#sheet=7,123,221', '7 123 221'],
    ['#sheet=-3,5,-7', '-3 5 -7'],
    ['#sheet=3%205%207', '3 5 7'], // spaces URL-encoded
    ['#sheet=%2D3,5,7', '-3 5 7'],
    ['#sheet=3,,5', '3 5'], // an empty piece adds no space
    ['#sheet=', ''],
    ['#sheet=abc', 'abc'], // text, for the program to refuse as it would
    ['#sheet=3%0A5%0D%0A7', '357'], // line breaks are dropped: a link cannot send a line
    ['#sheet=3%1B%5B2J,5', '3[2J 5'], // nor control characters reach the line
    ['#sheet=3%E2%80%A85', '35'], // a line separator is dropped
    ['#sheet=%E0%A4%A', ''], // malformed escapes are dropped
    ['#sheet=3,%ZZ,7', '3 7'],
    ['#sheet=1,2#3', ''], // a second # is no exercise
    ['#other=3,5,7', ''],
    ['#sheet3,5,7', ''],
    ['', ''],
  ];
  for (const [hash, text] of cases) {
    assert.equal(exerciseFrom(hash), text, hash);
  }
});

test('no more than a line is kept, cut at a character, not inside one', () => {
  assert.equal(exerciseFrom(`#sheet=${'1'.repeat(150)}`), '1'.repeat(100));
  const wide = '\u{1D7D9}'.repeat(120); // a character of two UTF-16 units
  assert.equal(Array.from(exerciseFrom(`#sheet=${encodeURIComponent(wide)}`)).length, 100);
  // Spaces at the cut are not kept.
  assert.equal(exerciseFrom(`#sheet=${'1'.repeat(99)},2`), '1'.repeat(99));
});

test("a finished sheet's link names what was typed, and only that", () => {
  const page = 'https://school.example/maths/modpow-sheet.html';
  const cases = [
    [page, '3\n5\n7\n', `${page}#sheet=3,5,7`],
    [`${page}#sheet=9,9,9`, '3 5 7\n', `${page}#sheet=3,5,7`], // the old fragment goes
    [`${page}?a=1`, '-3\t5  -7\n', `${page}?a=1#sheet=-3,5,-7`],
    [page, 'a&b #c\n', `${page}#sheet=a%26b,%23c`],
    [page, '', ''],
    [page, ' \n\n', ''],
  ];
  for (const [href, typed, link] of cases) {
    assert.equal(linkTo(href, typed), link, JSON.stringify(typed));
  }
  // What the link names, the page puts back on the line.
  assert.equal(exerciseFrom(new URL(linkTo(page, 'a&b #c\n')).hash), 'a&b #c');
});

test('a try link gives its exercises, each three whole numbers or refused, and its level', () => {
  const ok = (...numbers) => ({text: numbers.join(' '), numbers});
  const cases = [
    ['#try=7,123,221', [ok('7', '123', '221')], 1],
    ['#try=3,5,7;7,123,221;2,10,1000', [ok('3', '5', '7'), ok('7', '123', '221'), ok('2', '10', '1000')], 1],
    ['#try=7,123,221&level=2', [ok('7', '123', '221')], 2],
    ['#try=-3,5,%E2%88%927&level=4', [ok('-3', '5', '-7')], 4], // a typeset minus
    ['#try=%2D3,5,7;', [ok('-3', '5', '7')], 1], // a set's last ; is no exercise
    ['#try=3,5,7&level=5', [ok('3', '5', '7')], 1], // no such level
    ['#try=3,5,7&level=2x', [ok('3', '5', '7')], 1],
    ['#try=3,5,7&other=1&level=3', [ok('3', '5', '7')], 3],
    ['#try=3,5', [{text: '3 5', numbers: null}], 1],
    ['#try=3,5,7,9', [{text: '3 5 7 9', numbers: null}], 1],
    ['#try=3,x,7;2,3,4', [{text: '3 x 7', numbers: null}, ok('2', '3', '4')], 1],
    ['#try=3,1.5,7', [{text: '3 1.5 7', numbers: null}], 1],
    ['#try=3,%0A5%20,7', [ok('3', '5', '7')], 1], // white space about a number goes
    ['#try=3,%ZZ,7', [{text: '3  7', numbers: null}], 1],
    ['#try=', [], 1],
  ];
  for (const [hash, exercises, level] of cases) {
    assert.deepEqual(tryFrom(hash), {exercises, level, bound: /&level=[1-4](&|$)/.test(hash), more: false}, hash);
  }
  for (const hash of ['#sheet=3,5,7', '#try', '#try=3,5,7#x', '', '#trying=3,5,7']) {
    assert.equal(tryFrom(hash), null, hash);
  }
});

test('a set keeps its first exercises and says when it had more, and only then', () => {
  for (const [count, kept, more] of [[mostExercises, mostExercises, false], [mostExercises + 1, mostExercises, true],
    [mostExercises + 5, mostExercises, true]]) {
    const set = Array.from({length: count}, (_, i) => `${i + 2},5,7`).join(';');
    const found = tryFrom(`#try=${set}`);
    assert.equal(found.exercises.length, kept, `${count} exercises`);
    assert.equal(found.more, more, `${count} exercises`);
    assert.deepEqual(found.exercises[0].numbers, ['2', '5', '7']);
    assert.deepEqual(found.exercises.at(-1).numbers, [String(kept + 1), '5', '7']);
  }
});

test('an answer key link names a set as a try link does, and the link made for a set opens it', () => {
  const ok = (...numbers) => ({text: numbers.join(' '), numbers});
  assert.deepEqual(keyFrom('#key=3,5,7;-3,5,%E2%88%927;2,x,9'),
    {exercises: [ok('3', '5', '7'), ok('-3', '5', '-7'), {text: '2 x 9', numbers: null}], more: false});
  for (const hash of ['#try=3,5,7', '#key', '#sheet=3,5,7', '#key=3,5,7#x']) {
    assert.equal(keyFrom(hash), null, hash);
  }
  const page = 'https://school.example/modpow-sheet.html';
  const set = [['7', '123', '221'], ['-3', '5', '-7']];
  const link = keyLinkTo(`${page}#try=7,123,221&level=2`, set);
  assert.equal(link, `${page}#key=7,123,221;-3,5,-7`);
  assert.deepEqual(keyFrom(new URL(link).hash).exercises.map((each) => each.numbers), set);
  // The same set as try sheets, its level the student's to choose.
  const tried = tryFrom(new URL(tryLinkTo(`${page}#practice`, set)).hash);
  assert.deepEqual({numbers: tried?.exercises.map((each) => each.numbers), bound: tried?.bound}, {numbers: set, bound: false});
});
