import { createStore } from "../../../core/store";
import { favoritesSource, type ShelfSource } from "./shelfSource";

/**
 * The shelf's chosen source, shared by the shelf's parts; it lives as long as the board,
 * which resets it (to Favorites, scrolled to the start) when the Durud view is left or the link drops.
 */
export const shelfSourceStore = createStore<{ source: ShelfSource }>({ source: favoritesSource });

// How far along its source the shelf was scrolled. Written on every scroll, read only
// when the cards mount, so it is a plain value rather than a store with listeners.
let scrolledTo = 0;

export function chooseShelfSource(source: ShelfSource) {
  scrolledTo = 0;
  shelfSourceStore.set({ source });
}

export function resetShelfPlace() {
  chooseShelfSource(favoritesSource);
}

export const shelfScrollOffset = () => scrolledTo;

export function keepShelfScrollOffset(offset: number) {
  scrolledTo = offset;
}
