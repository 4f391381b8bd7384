// Tells which elements React drew anew: a probe put in the page before React loads,
// posing as the developer tools' hook that React reports every commit to.

declare global {
  interface Window {
    __drawnCount?: (slot: string) => number;
  }
}

/** In the page: counts, per `data-slot`, the elements whose React element was made anew in a commit. */
export function countDrawnElements() {
  interface Fiber {
    stateNode: unknown;
    memoizedProps: object | null;
    child: Fiber | null;
    sibling: Fiber | null;
  }
  // A component that was not redrawn hands its elements the very props object it gave them before.
  const seenProps = new WeakSet<object>();
  const drawn = new Map<string, number>();
  const walk = (first: Fiber | null) => {
    for (let fiber = first; fiber; fiber = fiber.sibling) {
      const props = fiber.memoizedProps;
      if (fiber.stateNode instanceof HTMLElement && props && !seenProps.has(props)) {
        seenProps.add(props);
        const slot = fiber.stateNode.dataset.slot;
        if (slot) drawn.set(slot, (drawn.get(slot) ?? 0) + 1);
      }
      walk(fiber.child);
    }
  };
  Object.assign(window, {
    __REACT_DEVTOOLS_GLOBAL_HOOK__: {
      supportsFiber: true,
      isDisabled: false,
      renderers: new Map(),
      inject: () => 1,
      checkDCE: () => {},
      onScheduleFiberRoot: () => {},
      onCommitFiberRoot: (_renderer: number, root: { current: Fiber }) => walk(root.current),
      onCommitFiberUnmount: () => {},
      onPostCommitFiberRoot: () => {},
    },
    __drawnCount: (slot: string) => drawn.get(slot) ?? 0,
  });
}
