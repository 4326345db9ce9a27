// A finished sheet's explanation (details.explain), read through a tab and
// checked against the test's own arithmetic, in BigInt: the program's
// figures are worked again here from the three numbers alone, never read
// from the sheet or from the page's own reckoning.
import assert from 'node:assert/strict';

// The explanation that follows a sheet (#transcript, or the n-th earlier
// sheet): null where there is none, else its steps, answer and state.
export function readExplanation(tab, where = '#transcript') {
  return tab.evaluate((selector) => {
    const sheet = document.querySelector(selector);
    const details = selector === '#transcript' ? sheet.nextElementSibling : sheet?.querySelector('.explain');
    if (!details || !details.matches('details.explain')) {
      return null;
    }
    return {
      open: details.open,
      name: details.querySelector('summary').textContent,
      steps: [...details.querySelectorAll('.step')].map((step) => ({
        line: step.dataset.line,
        text: step.textContent,
        wrong: step.classList.contains('wrong'),
      })),
      answer: details.querySelector('.answer')?.textContent ?? null,
      wrong: details.querySelectorAll('.wrong').length,
    };
  }, where);
}

// The remainder with the sign of the number divided, as the program's
// (and C's) is: BigInt's remainder is that one.
function rem(n, mod) {
  return n % mod;
}

// What the program works for number, power and mod: the binary digits,
// the eight rows (the number, then each square reduced) and the product
// lines' factors, each line the factors it lists; and the residue,
// worked directly.
export function worked(number, power, mod) {
  const n = BigInt(number);
  const m = BigInt(mod);
  const rows = [n];
  for (let k = 1; k < 8; k++) {
    rows.push(rem(rows[k - 1] * rows[k - 1], m));
  }
  const picked = [];
  for (let k = 0; k < 8; k++) {
    if ((power >> k) & 1) {
      picked.push(k);
    }
  }
  // The chain: the picked rows (for power 0, the empty product 1), then
  // the first two multiplied and reduced, until a product needs no
  // reducing; a single picked row of 0 has no line at all.
  const lines = [];
  let factors = picked.length === 0 ? [1n] : picked.map((k) => rows[k]);
  if (!(factors.length === 1 && factors[0] === 0n)) {
    for (;;) {
      lines.push(factors);
      const product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
      const rest = factors.slice(factors.length === 1 ? 1 : 2);
      if (rest.length === 0 && rem(product, m) === product) {
        break;
      }
      factors = [rem(product, m), ...rest];
    }
  }
  const size = m < 0n ? -m : m;
  let residue = 1n % size;
  for (let i = 0; i < power; i++) {
    residue = residue * ((n < 0n ? -n : n) % size) % size;
  }
  if (n < 0n && power % 2 === 1) {
    residue = -residue;
  }
  return {rows, picked, lines, residue, size};
}

function squared(n) {
  return n < 0n ? `(${n})^2` : `${n}^2`;
}

// Checks the explanation of the sheet worked on input (three numbers in
// plain digits on one line) against the sheet's own lines (out, the native program's
// standard output) and the test's arithmetic.
export function checkExplanation(explained, input, out) {
  const [number, power, mod] = input.trim().split(/\s+/);
  const m = BigInt(mod);
  const w = worked(number, Number(power), mod);
  const name = `the explanation of ${input.trim()}`;
  assert.ok(explained, `${name}: there is none`);
  assert.equal(explained.open, false, `${name}: it is not closed at first`);
  assert.equal(explained.wrong, 0, `${name}: it says the sheet disagrees with its arithmetic:\n` +
    explained.steps.filter((s) => s.wrong).map((s) => s.text).join('\n'));
  // The lines it explains: the binary line, the table's rows and the
  // product lines, each as the sheet shows it.
  const lines = out.split('\n');
  const binary = lines.findIndex((line) => /Your power in binary is: [01]{8}$/.test(line));
  const credit = lines.indexOf('Quenby Tallowmere');
  const table = lines.slice(binary + 1, credit).filter((line) => line !== '');
  assert.deepEqual(explained.steps.slice(1).map((s) => s.line), table, `${name}: the lines it explains`);
  assert.match(explained.steps[0].line, /Your power in binary is: [01]{8}$/, `${name}: the binary line`);
  assert.equal(explained.steps.length, 1 + 8 + w.lines.length, `${name}: one step for each line`);

  const [bin, ...rest] = explained.steps;
  if (w.picked.length === 0) {
    assert.match(bin.text, /0 has no 1 digit/, `${name}: the binary line`);
  } else {
    const terms = [...w.picked].reverse().map((k) => String(1n << BigInt(k))).join(' + ');
    const rowNames = w.picked.map((k) => String(k + 1));
    const listed = rowNames.length === 1 ? rowNames[0] : `${rowNames.slice(0, -1).join(', ')} and ${rowNames.at(-1)}`;
    assert.ok(bin.text.includes(`${power} = ${terms}.`), `${name}: "${bin.text}" lacks ${power} = ${terms}`);
    assert.ok(bin.text.includes(`${rowNames.length === 1 ? 'row' : 'rows'} ${listed} of the table`),
      `${name}: "${bin.text}" does not pick rows ${listed}`);
  }
  const rows = rest.slice(0, 8);
  assert.ok(rows[0].text.includes(`the number as typed, ${number}, not reduced`),
    `${name}: the first row: "${rows[0].text}"`);
  for (let k = 1; k < 8; k++) {
    const base = w.rows[k - 1];
    const square = base * base;
    const want = `${squared(base)} = ${square}, and ${square} leaves ${rem(square, m)} when divided by ${m}`;
    assert.ok(rows[k].text.includes(want), `${name}: row ${k + 1}: "${rows[k].text}" lacks "${want}"`);
  }
  const chain = rest.slice(8);
  w.lines.forEach((factors, i) => {
    const product = factors.length === 1 ? factors[0] : factors[0] * factors[1];
    const want = factors.length === 1
      ? `${factors[0]} alone: ${product} leaves ${rem(product, m)} when divided by ${m}`
      : `${factors[0]} \u00d7 ${factors[1]} = ${product}, and ${product} leaves ${rem(product, m)} when divided by ${m}`;
    assert.ok(chain[i].text.includes(want), `${name}: product line ${i + 1}: "${chain[i].text}" lacks "${want}"`);
    const last = i === w.lines.length - 1;
    assert.equal(chain[i].text.includes(`${product} is the answer`), last,
      `${name}: product line ${i + 1}: "${chain[i].text}" ${last ? 'does not say' : 'says'} it holds the answer`);
  });
  const answer = `${number} to the power ${power} modulo ${m} is ${w.residue}`;
  assert.ok(explained.answer?.includes(answer), `${name}: the answer "${explained.answer}" lacks "${answer}"`);
  if (w.residue < 0n) {
    const positive = `${w.residue} + ${w.size} = ${w.residue + w.size}`;
    assert.ok(explained.answer.includes(positive), `${name}: the answer "${explained.answer}" lacks "${positive}"`);
  }
  if (w.lines.length === 0) {
    const row = w.picked[0] + 1;
    assert.ok(explained.answer.includes(`the answer is the picked row, row ${row}`),
      `${name}: the answer "${explained.answer}" does not name the picked row ${row}`);
  }
}
