INSERT INTO [HardwareSetting] ([ID], [CommunicationMode], [NetCard], [ComPort], [Baudrate], [ScreenSizeMode], [ScreenSize], [X1], [Y1], [Width1], [Height1], [X2], [Y2], [Width2], [Height2])
  VALUES (1, 1, '', '', 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO [HardwareSetting] ([ID], [CommunicationMode], [NetCard], [ComPort], [Baudrate], [ScreenSizeMode], [ScreenSize], [X1], [Y1], [Width1], [Height1], [X2], [Y2], [Width2], [Height2])
  VALUES (1, 1, '', '', 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0);
