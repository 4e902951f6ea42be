// How a US keyboard types the keys the tests use, as the DevTools protocol's key events: the
// main keys with their text (after Shift where they need it), the keypad's operators as a key-down
// without text, as Chromium sends them, and shortcuts with Ctrl, Alt or Meta held, which type no
// text.

const ALT_MODIFIER = 1;
const CONTROL_MODIFIER = 2;
const META_MODIFIER = 4;
const SHIFT_MODIFIER = 8;
const KEYPAD_LOCATION = 3;
const LEFT_LOCATION = 1;

const KEYS = {
  '+': { key: '+', code: 'Equal', keyCode: 187, text: '+', shift: true },
  '*': { key: '*', code: 'Digit8', keyCode: 56, text: '*', shift: true },
  '-': { key: '-', code: 'Minus', keyCode: 189, text: '-' },
  '/': { key: '/', code: 'Slash', keyCode: 191, text: '/' },
  ' ': { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  NumpadAdd: { key: '+', code: 'NumpadAdd', keyCode: 107, location: KEYPAD_LOCATION },
  NumpadSubtract: { key: '-', code: 'NumpadSubtract', keyCode: 109, location: KEYPAD_LOCATION },
  NumpadMultiply: { key: '*', code: 'NumpadMultiply', keyCode: 106, location: KEYPAD_LOCATION },
  NumpadDivide: { key: '/', code: 'NumpadDivide', keyCode: 111, location: KEYPAD_LOCATION },
  Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
  a: { key: 'a', code: 'KeyA', keyCode: 65, text: 'a' },
  Z: { key: 'Z', code: 'KeyZ', keyCode: 90, text: 'Z', shift: true },
  0: { key: '0', code: 'Digit0', keyCode: 48, text: '0' },
  9: { key: '9', code: 'Digit9', keyCode: 57, text: '9' },
  '.': { key: '.', code: 'Period', keyCode: 190, text: '.' },
  Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
  Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  Shift: { key: 'Shift', code: 'ShiftLeft', keyCode: 16, location: LEFT_LOCATION },
  Control: { key: 'Control', code: 'ControlLeft', keyCode: 17, location: LEFT_LOCATION },
};

export const KEY_NAMES = Object.keys(KEYS);

// Keys the browser acts on, typed only where a test asks for them.
const BROWSER_KEYS = {
  c: { key: 'c', code: 'KeyC', keyCode: 67, text: 'c' },
  f: { key: 'f', code: 'KeyF', keyCode: 70, text: 'f' },
  PageDown: { key: 'PageDown', code: 'PageDown', keyCode: 34 },
  Alt: { key: 'Alt', code: 'AltLeft', keyCode: 18, location: LEFT_LOCATION },
  Meta: { key: 'Meta', code: 'MetaLeft', keyCode: 91, location: LEFT_LOCATION },
};
const ALL_KEYS = { ...KEYS, ...BROWSER_KEYS };

const MODIFIERS = { Control: CONTROL_MODIFIER, Alt: ALT_MODIFIER, Meta: META_MODIFIER, Shift: SHIFT_MODIFIER };

function keyEvent(type, definition, modifiers) {
  const { key, code, keyCode, text, location } = definition;
  return {
    type,
    modifiers,
    key,
    code,
    windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode,
    location: location ?? 0,
    ...(type === 'keyDown' ? { text, unmodifiedText: text } : {}),
  };
}

// The Input.dispatchKeyEvent parameters, in order, that type `name` once while the modifier keys
// `held` ('Control', 'Alt', 'Meta', 'Shift') are down, besides the Shift the key itself needs.
export function keyEvents(name, held = []) {
  const definition = ALL_KEYS[name];
  if (!definition) throw new Error(`no key "${name}"`);
  const modifierNames = [...held];
  if (definition.shift && !modifierNames.includes('Shift')) modifierNames.push('Shift');
  const downs = [];
  const ups = [];
  let modifiers = 0;
  for (const modifier of modifierNames) {
    modifiers |= MODIFIERS[modifier];
    downs.push(keyEvent('rawKeyDown', ALL_KEYS[modifier], modifiers));
  }
  for (const modifier of [...modifierNames].reverse()) {
    modifiers &= ~MODIFIERS[modifier];
    ups.push(keyEvent('keyUp', ALL_KEYS[modifier], modifiers));
  }
  const all = downs.length === 0 ? 0 : downs[downs.length - 1].modifiers;
  // A shortcut types no text.
  const types = definition.text && (all & ~SHIFT_MODIFIER) === 0;
  return [
    ...downs,
    keyEvent(types ? 'keyDown' : 'rawKeyDown', definition, all),
    keyEvent('keyUp', definition, all),
    ...ups,
  ];
}
