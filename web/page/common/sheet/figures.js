// Figures as the sheet writes them, and the small pieces of arithmetic
// that the explanation and the try sheet both write out: all exact, in
// BigInt.

// A figure as the sheet writes it: plain digits, a leading minus.
/** @param {bigint | number} n */
export function figure(n) {
  return String(n);
}

/** @param {bigint} n */
export function abs(n) {
  return n < 0n ? -n : n;
}

// A figure in a product or a power: a negative one in brackets.
/** @param {bigint} n */
export function factor(n) {
  return n < 0n ? '(' + figure(n) + ')' : figure(n);
}

// The number to a power, as a reader writes it: 3^5, (-3)^5.
/**
 * @param {bigint} base
 * @param {bigint} p
 */
export function power(base, p) {
  return factor(base) + '^' + figure(p);
}

// Items in a sentence: "a", "a and b", "a, b and c".
/** @param {string[]} items */
export function listed(items) {
  if (items.length < 2) {
    return items.join('');
  }
  return items.slice(0, -1).join(', ') + ' and ' + items[items.length - 1];
}

// A division as the program does it, checkable by hand: n = q × m + r,
// the quotient truncated toward zero as C truncates it, so that the
// remainder has the sign of n (BigInt's / and % are these).
/**
 * @param {bigint} n
 * @param {bigint} mod
 */
export function division(n, mod) {
  const q = n / mod;
  const r = n % mod;
  return figure(n) + ' = ' + figure(q) + ' \u00d7 ' + factor(mod) +
    (r < 0n ? ' \u2212 ' + figure(-r) : ' + ' + figure(r));
}

// The power of the number that row k (from 1) stands for.
/** @param {number} k */
export function rowPower(k) {
  return 1n << BigInt(k - 1);
}

// The residue of number to the power modulo mod, worked directly, with
// the sign of the number divided, as the sheet's remainders take it.
/**
 * @param {bigint} number
 * @param {bigint} power
 * @param {bigint} mod
 */
export function residue(number, power, mod) {
  const m = abs(mod);
  let base = abs(number) % m;
  let result = 1n % m;
  for (let p = power; p > 0n; p >>= 1n) {
    if (p & 1n) {
      result = result * base % m;
    }
    base = base * base % m;
  }
  return number < 0n && (power & 1n) === 1n ? -result : result;
}
