// How the words of a name are laid out on screen: a word broken over two lines,
// or cut by the box around it, shows here whatever markup draws it.
import type { Locator } from "playwright-core";

export interface WordLayout {
  word: string;
  /** The number of lines its letters are spread over. */
  lines: number;
  /** Whether part of it lies outside the boxes that clip it. */
  cut: boolean;
  /** Whether the box that cuts it ends its text with an ellipsis. */
  ellipsis: boolean;
}

/** The layout of every word of each element the locator finds. */
export function wordLayouts(names: Locator): Promise<WordLayout[][]> {
  return names.evaluateAll((elements) =>
    elements.map((element) => {
      const clipping = (from: Element) => {
        const boxes: Element[] = [];
        for (let at: Element | null = from; at && element.contains(at); at = at.parentElement) {
          if (getComputedStyle(at).overflowX !== "visible") boxes.push(at);
        }
        return boxes;
      };
      const words: WordLayout[] = [];
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const match of (node.textContent ?? "").matchAll(/\S+/g)) {
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
          const cutBy = clipping(node.parentElement!).find((box) => {
            const clip = box.getBoundingClientRect();
            return rects.some((rect) => rect.left < clip.left - 0.5 || rect.right > clip.right + 0.5 || rect.bottom > clip.bottom + 0.5);
          });
          words.push({
            word: match[0],
            lines: new Set(rects.map((rect) => Math.round(rect.top))).size,
            cut: cutBy !== undefined,
            ellipsis: cutBy !== undefined && (getComputedStyle(cutBy).textOverflow === "ellipsis" || getComputedStyle(cutBy).webkitLineClamp !== "none"),
          });
        }
      }
      return words;
    }),
  );
}
