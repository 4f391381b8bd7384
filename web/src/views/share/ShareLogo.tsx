// The services' marks, drawn as one white glyph each at 22 px.
import { CloudIcon, MessageCircleIcon, SendIcon } from "lucide-react";
import type { ShareTarget } from "./shareTargets";

const Letter = ({ text }: { text: string }) => (
  <span aria-hidden className="flex size-[22px] items-center justify-center text-[18px] leading-none font-bold">
    {text}
  </span>
);

const logos: Record<ShareTarget["key"], () => React.ReactNode> = {
  x: () => <Letter text="X" />,
  facebook: () => <Letter text="f" />,
  reddit: () => <Letter text="r/" />,
  bluesky: () => <CloudIcon style={{ width: 22, height: 22 }} />,
  whatsapp: () => <MessageCircleIcon style={{ width: 22, height: 22 }} />,
  telegram: () => <SendIcon style={{ width: 22, height: 22 }} />,
};

export const ShareLogo = ({ target }: { target: ShareTarget["key"] }) => <>{logos[target]()}</>;
